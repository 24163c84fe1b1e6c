// The shared text layout: font resolution, measuring at 600 dpi, word wrap
// and break, hyphenation, tags, heights and widths, and the cut of a split.
// Liberation Sans at 83 pixels (Arial 10 at 600 dpi) advances "a" by 46,
// "i" by 18 and a space by 23 units; the cases below are built from those.
#include "rpGraphicUtils.h"
#include "rpFontPin.h"
#include "rpRecordingCanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QMap>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// A canvas that keeps each text drawn on it with its left end.
class TTextRecorder : public QPaintDevice {
public:
    struct TItem {
        QString Text;
        qreal X;
    };
    std::vector<TItem> Items;

    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        explicit TEngine(TTextRecorder& Owner)
            : FOwner(Owner)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawTextItem(const QPointF& P, const QTextItem& Item) override
        {
            FOwner.Items.push_back({ Item.text(), P.x() });
        }
        Type type() const override { return User; }

    private:
        TTextRecorder& FOwner;
    };
    mutable TEngine FEngine { *this };
};

// A layout object set up like a plain memo: Arial 10, word wrap, default
// gaps, the given text width in report pixels.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExpectPinnedFonts();
        TrpDrawText::Lock();
    }
    void TearDown() override { TrpDrawText::Unlock(); }

    TrpDrawText& Make(int Width, const TrpFont& Font = TrpFont(), bool Tags = false, bool WordBreak = false)
    {
        t.SetFont(Font);
        t.SetOptions(true, Tags, false, WordBreak, true, true, 0);
        t.SetGaps(Gap, 0, 2);
        const QRect r(0, 0, Width, 100);
        t.SetDimensions(1, 1, 1, r, r);
        return t;
    }
    QStringList Wrap(int Width, const QStringList& Text, bool Tags = false, bool WordBreak = false)
    {
        Make(Width, TrpFont(), Tags, WordBreak).SetText(Text);
        return t.WrappedText();
    }
    TrpDrawText t;
    Extended Gap = 0;
};

} // namespace

TEST(FontResolution, OfficeFamiliesMapToMetricTwinsAndMissingOnesToLiberationSans)
{
    ExpectPinnedFonts();
    EXPECT_EQ(rpResolveFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(rpResolveFontFamily(QStringLiteral("arial ")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(rpResolveFontFamily(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(rpResolveFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(rpResolveFontFamily(QStringLiteral("No Such Family 42")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(rpResolveFontFamily(QString()), QStringLiteral("Liberation Sans"));
    // An installed family is used as it is.
    EXPECT_EQ(rpResolveFontFamily(QStringLiteral("dejavu sans")), QStringLiteral("DejaVu Sans"));
}

TEST_F(Layout, Arial10MeasuresAt83PixelsAndOneLineIs1528High)
{
    Make(126).SetText({ QStringLiteral("a") });
    EXPECT_EQ(t.LineWidth600(0), 46);
    EXPECT_DOUBLE_EQ(double(t.TextHeight()), 13.28);
    EXPECT_DOUBLE_EQ(double(t.LineHeight()), 15.28);
    EXPECT_DOUBLE_EQ(double(t.CalcHeight()), 15.28);
    t.SetText({ QStringLiteral("a"), QString(), QStringLiteral("b") });
    EXPECT_DOUBLE_EQ(double(t.CalcHeight()), 3 * 15.28);
    // A negative line spacing is added back once.
    t.SetGaps(0, 0, -3);
    t.SetText({ QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_DOUBLE_EQ(double(t.CalcHeight()), 2 * (13.28 - 3) + 3);
}

TEST_F(Layout, WrapsAtTheTextWidthIn600DpiUnits)
{
    struct Case {
        const char* Name;
        int Width; // report pixels
        QString Text;
        QStringList Lines;
    } cases[] = {
        // 14 x 46 + 8 x 18 = 788, exactly 126 pixels at 600 dpi: still one line.
        { "exactly_788_stays", 126, QStringLiteral("aaaaaaaaaaaaaaiiiiiiii"), { "aaaaaaaaaaaaaaiiiiiiii" } },
        // One more "i" is 806: no space, so the break falls between characters.
        { "806_breaks_between_chars", 126, QStringLiteral("aaaaaaaaaaaaaaiiiiiiiii"),
            { "aaaaaaaaaaaaaaiiiiiiii", "i" } },
        { "breaks_at_last_space", 126, QStringLiteral("Hello world, this is a test of wrapping"),
            { "Hello world, this is a", "test of wrapping" } },
        // 17 x 46 = 782 fits, the 18th does not.
        { "long_word_breaks", 126, QString(30, u'a'), { QString(17, u'a'), QString(13, u'a') } },
        // Text width 2 pixels = 12 units: every character stands alone.
        { "char_wider_than_width_alone", 2, QStringLiteral("abc"), { "a", "b", "c" } },
        { "single_char_never_wraps", 1, QStringLiteral("W"), { "W" } },
        { "empty_paragraph_is_a_space", 126, QString(), { " " } },
        // A trailing space is kept on the line (right-aligned "[Page#] ").
        { "trailing_space_kept", 126, QStringLiteral("7 "), { "7 " } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.Width, { c.Text }), c.Lines) << c.Name;
}

TEST_F(Layout, ParagraphFlagsMarkFirstAndLastLines)
{
    Make(126).SetText({ QStringLiteral("Hello world, this is a test of wrapping"), QStringLiteral("one") });
    ASSERT_EQ(t.LineCount(), 3);
    EXPECT_EQ(t.LineFlags(0), 1);
    EXPECT_EQ(t.LineFlags(1), 2);
    EXPECT_EQ(t.LineFlags(2), 3);
    t.SetParaBreaks(true, true);
    EXPECT_EQ(t.LineFlags(0), 0);
    EXPECT_EQ(t.LineFlags(2), 1);
}

TEST_F(Layout, ParagraphGapNarrowsOnlyTheFirstLineUnlessContinued)
{
    Gap = 2; // 12.5 -> 12 units
    const QString s = QStringLiteral("aaaaaaaaaaaaaaiiiiiiii"); // 788
    EXPECT_EQ(Wrap(126, { s }).size(), 2);
    Make(126).SetText({ s }, true);
    EXPECT_EQ(t.LineCount(), 1);
    // Wrapped with the gap: 770 + 12 on the first line, the last "i" below.
    Make(126).SetText({ s });
    EXPECT_DOUBLE_EQ(double(t.CalcWidth()), (770 + 12) / 6.25);
}

TEST_F(Layout, CharacterSpacingCountsInWrapAndWidth)
{
    Make(126);
    t.SetGaps(0, 1, 2); // 6.25 -> 6 units per character in the wrap
    t.SetText({ QStringLiteral("aaaaaaaaaaaaaaiiiiiiii") });
    EXPECT_EQ(t.LineCount(), 2);
    t.SetText({ QStringLiteral("aaaa") });
    // Width: 184 measured + Round(6.25 x 4 x 1) = 209 units.
    EXPECT_DOUBLE_EQ(double(t.CalcWidth()), 209 / 6.25);
}

TEST_F(Layout, WordWrapOffKeepsOneLineAndLongLinesAreMeasuredWhole)
{
    Make(126);
    t.SetOptions(false, false, false, false, true, true, 0);
    const QString longLine(40000, u'a');
    t.SetText({ longLine });
    ASSERT_EQ(t.LineCount(), 1);
    EXPECT_EQ(t.LineWidth600(0), 40000 * 46);
    t.SetOptions(true, false, false, false, true, true, 0);
    t.SetText({ longLine });
    EXPECT_EQ(t.LineCount(), (40000 + 16) / 17);
}

TEST_F(Layout, WordBreakHyphenatesRussianAndEnglishWords)
{
    // "Hello " is 164 units; the rest of 126 px (788) holds part of the word.
    const QStringList ru = Wrap(60, { QStringLiteral("Мы ПЕРЕКРЁСТОК") }, false, true);
    ASSERT_GE(ru.size(), 2);
    EXPECT_TRUE(ru[0].endsWith(u'-')) << ru.join(u'|').toStdString();
    EXPECT_EQ(QString(ru.join(QString())).remove(u'-'), QStringLiteral("Мы ПЕРЕКРЁСТОК"));
    // No line begins with a soft sign and every part keeps a vowel.
    const QStringList sign = Wrap(50, { QStringLiteral("на ПОДЪЕЗДЕ") }, false, true);
    for (const QString& l : sign)
        EXPECT_FALSE(l.startsWith(QChar(0x042A))) << sign.join(u'|').toStdString();
    const QStringList en = Wrap(60, { QStringLiteral("an extraordinary") }, false, true);
    ASSERT_GE(en.size(), 2);
    EXPECT_TRUE(en[0].endsWith(u'-')) << en.join(u'|').toStdString();
    // Without WordBreak the word moves whole.
    EXPECT_EQ(Wrap(60, { QStringLiteral("an extraordinary") })[0], QStringLiteral("an"));
}

TEST_F(Layout, TagsAreRemovedAndMakeStyleRuns)
{
    EXPECT_EQ(TrpDrawText::DeleteTags(QStringLiteral("<b>bold</b> <FONT COLOR=\"#FF0000\">red</font> x<2")),
        QStringLiteral("bold red x<2"));
    EXPECT_EQ(TrpDrawText::DeleteTags(QStringLiteral("<i>a</i>\r\n<u>b</u><unknown>")),
        QStringLiteral("a\r\nb<unknown>"));
    Make(500, TrpFont(), true)
        .SetText({ QStringLiteral("a<b>b<font color=red>c</font></b>H<sub>2</sub>O<nowrap>x y</nowrap>") });
    ASSERT_EQ(t.WrappedText(), QStringList { QStringLiteral("abcH2Ox y") });
    const std::vector<TrpHTMLTag> runs = t.LineTags(0);
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[1].Position, 2);
    EXPECT_TRUE(runs[1].Style.testFlag(fsBold));
    EXPECT_EQ(runs[2].Color, 0x0000FFu);
    EXPECT_TRUE(runs[2].Style.testFlag(fsBold));
    EXPECT_EQ(runs[3].Color, clBlack);
    EXPECT_EQ(runs[4].SubType, ssSubscript);
    EXPECT_EQ(runs[4].Size, 7); // Round(10 / 1.5)
    EXPECT_EQ(runs[4].AddY, 1);
    EXPECT_TRUE(runs[4].Small);
    EXPECT_TRUE(runs[6].DontWRAP);
}

TEST_F(Layout, NoWrapSpacesDoNotBreak)
{
    // 40 pixels = 250 units; "aaa a" is 207, "aaa aa" 253.
    EXPECT_EQ(Wrap(40, { QStringLiteral("<nowrap>aaa aaa</nowrap>") }, true),
        (QStringList { QStringLiteral("aaa a"), QStringLiteral("aa") }));
    EXPECT_EQ(Wrap(40, { QStringLiteral("aaa aaa") }, true),
        (QStringList { QStringLiteral("aaa"), QStringLiteral("aaa") }));
}

TEST_F(Layout, CutForSplittingKeepsWholeLinesAndContinuesTheParagraph)
{
    // 31 pixels high: Trunc(32 / 15.28) = 2 lines fit.
    Make(126);
    const QRect r(0, 0, 126, 31);
    t.SetDimensions(1, 1, 1, r, r);
    t.SetText({ QStringLiteral("one"), QStringLiteral("Hello world, this is a test of wrapping"),
        QStringLiteral("three") });
    EXPECT_EQ(t.LinesInBounds(), 2);
    EXPECT_EQ(t.GetInBoundsText(),
        (QStringList { QStringLiteral("one"), QStringLiteral("Hello world, this is a") }));
    bool paraBreak = false;
    EXPECT_EQ(t.GetOutBoundsText(paraBreak),
        (QStringList { QStringLiteral("test of wrapping"), QStringLiteral("three") }));
    EXPECT_TRUE(paraBreak);
    EXPECT_NEAR(double(t.UnusedSpace()), 32 - 2 * 15.28, 1e-9);

    // A cut between paragraphs is no paragraph break.
    t.SetText({ QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
    EXPECT_EQ(t.GetOutBoundsText(paraBreak), QStringList { QStringLiteral("three") });
    EXPECT_FALSE(paraBreak);

    // Nothing fits: no unused height.
    const QRect tiny(0, 0, 126, 5);
    t.SetDimensions(1, 1, 1, tiny, tiny);
    t.SetText({ QStringLiteral("one") });
    EXPECT_EQ(t.LinesInBounds(), 0);
    EXPECT_EQ(t.UnusedSpace(), 0);
    EXPECT_TRUE(t.GetInBoundsText().isEmpty());
}

TEST_F(Layout, CutInsideTaggedTextReopensTheStyleInForce)
{
    Make(126, TrpFont(), true);
    const QRect r(0, 0, 126, 15);
    t.SetDimensions(1, 1, 1, r, r);
    t.SetText(
        { QStringLiteral("Hello <b>world, this is a <font color=\"#00FF00\">test of</font> wrapping</b>") });
    // Bold is wider: "a" moves to the second line.
    ASSERT_EQ(t.LineCount(), 2);
    EXPECT_EQ(t.GetInBoundsText(), QStringList { QStringLiteral("Hello <b>world, this is") });
    bool paraBreak = false;
    EXPECT_EQ(t.GetOutBoundsText(paraBreak),
        QStringList { QStringLiteral("<b>a <font color=\"#00FF00\">test of</font> wrapping") });
    EXPECT_TRUE(paraBreak);
}

TEST_F(Layout, ACharacterOutsideTheBasicPlaneIsDrawnWholeWithItsOwnAdvance)
{
    // A car emoji between two letters: no font here has it, so each
    // character is drawn on its own at its place.
    Make(400).SetText({ QStringLiteral("a\U0001F697b") });
    TTextRecorder canvas;
    QPainter painter(&canvas);
    t.DrawText(&painter, haLeft, vaTop);
    painter.end();
    QStringList texts;
    for (const auto& item : canvas.Items)
        texts << item.Text;
    ASSERT_EQ(texts, (QStringList { "a", "\U0001F697", "b" }));
    const qreal letter = canvas.Items[1].X - canvas.Items[0].X;
    const qreal emoji = canvas.Items[2].X - canvas.Items[1].X;
    EXPECT_GT(letter, 0);
    // The emoji takes its width; before, "b" was drawn over it.
    EXPECT_GT(emoji, letter);
}

TEST_F(Layout, RightToLeftWordsArePlacedInVisualOrder)
{
    // "ab" and an Arabic word: drawn a character at a time (the pinned font
    // has no Arabic), each at its visual place.
    const QString arabic = QStringLiteral("\u0633\u0644\u0645");
    struct TCase {
        bool RightToLeftReading;
        bool LatinFirst; // the Latin word left of the Arabic one
    };
    for (const TCase c : { TCase { false, true }, TCase { true, false } }) {
        SCOPED_TRACE(c.RightToLeftReading ? "right-to-left reading" : "left-to-right reading");
        t.SetFont(TrpFont());
        t.SetOptions(true, false, c.RightToLeftReading, false, true, true, 0);
        t.SetGaps(0, 0, 2);
        const QRect r(0, 0, 400, 100);
        t.SetDimensions(1, 1, 1, r, r);
        t.SetText({ QStringLiteral("ab ") + arabic });
        TTextRecorder canvas;
        QPainter painter(&canvas);
        t.DrawText(&painter, haLeft, vaTop);
        painter.end();
        QMap<QString, qreal> x;
        for (const auto& item : canvas.Items)
            x[item.Text] = item.X;
        ASSERT_EQ(x.size(), 6) << canvas.Items.size();
        // Letters of the Arabic word run from right to left, Latin ones from
        // left to right.
        EXPECT_GT(x[arabic.mid(0, 1)], x[arabic.mid(1, 1)]);
        EXPECT_GT(x[arabic.mid(1, 1)], x[arabic.mid(2, 1)]);
        EXPECT_LT(x["a"], x["b"]);
        EXPECT_EQ(x["b"] < x[arabic.mid(2, 1)], c.LatinFirst);
    }
}

namespace {

// What a font measures, found afresh (no cache of the layout involved):
// the sum of the advances of Text, and the ascent and descent, at a pixel
// height, each rounded half to even as the layout rounds.
struct TFreshMeasure {
    int Width = 0;
    int Ascent = 0;
    int Descent = 0;
};
TFreshMeasure FreshMeasure(const QString& Family, int PixelSize, bool Bold, bool Italic, QStringView Text)
{
    QFont f(Family);
    f.setPixelSize(PixelSize);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // Bound, as the layout's fonts are, to a 600-dpi canvas.
    QImage canvas(1, 1, QImage::Format_RGB32);
    canvas.setDotsPerMeterX(qRound(600 / 0.0254));
    canvas.setDotsPerMeterY(qRound(600 / 0.0254));
    const QFontMetricsF m(f, &canvas);
    TFreshMeasure out;
    for (QChar c : Text)
        out.Width += int(rpRound(m.horizontalAdvance(c)));
    const QRawFont raw = QRawFont::fromFont(f);
    out.Ascent = int(rpRound(raw.ascent()));
    out.Descent = int(rpRound(raw.descent()));
    return out;
}

} // namespace

TEST_F(Layout, SameTextInAnotherFontSizeStyleOrScaleIsMeasuredAfresh)
{
    // One text in turn through fonts, sizes, styles and view scales, and
    // back to the first: each layout width (600 dpi) and each recorded run
    // (its text, and its box as wide as the run's device advances) must be
    // what that font measures, never what an earlier one did. Tags make a
    // bold run in the middle of the line.
    const QString text = QStringLiteral("№ 5 «Лада» & <b>\"Нива\"</b> <Ока>");
    const QString plain = TrpDrawText::DeleteTags(text);
    const QStringList runs { QStringLiteral("№ 5 «Лада» & "), QStringLiteral("\"Нива\""),
        QStringLiteral(" <Ока>") };
    ASSERT_EQ(runs.join(QString()), plain);
    struct TCase {
        const char* Name;
        const char* Family; // as a memo gives it
        const char* Resolved;
        int Size;
        bool Italic;
        Extended Scale;
    };
    const TCase cases[] = {
        // Each change alone: family, back, style, then size and scale.
        { "arial 10", "Arial", "Liberation Sans", 10, false, 1 },
        { "times 10", "Times New Roman", "Liberation Serif", 10, false, 1 },
        { "arial 10 again", "Arial", "Liberation Sans", 10, false, 1 },
        { "arial 10 italic", "Arial", "Liberation Sans", 10, true, 1 },
        { "times 12", "Times New Roman", "Liberation Serif", 12, false, 1 },
        { "arial 10 at scale 2", "Arial", "Liberation Sans", 10, false, 2 },
        { "courier 8", "Courier New", "Liberation Mono", 8, false, 1 },
        { "arial 11", "Arial", "Liberation Sans", 11, false, 1 },
    };
    // The test would prove nothing if the fonts measured alike.
    ASSERT_NE(FreshMeasure("Liberation Sans", 83, false, false, plain).Width,
        FreshMeasure("Liberation Sans", 83, false, true, plain).Width);
    ASSERT_NE(FreshMeasure("Liberation Sans", 13, false, false, runs[1]).Width,
        FreshMeasure("Liberation Sans", 13, true, false, runs[1]).Width);
    for (int round = 0; round < 2; ++round)
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            TrpFont font;
            font.SetName(QString::fromUtf8(c.Family));
            font.SetSize(c.Size);
            font.SetStyle(c.Italic ? TrpFontStyles(fsItalic) : TrpFontStyles());
            t.SetFont(font);
            // Without WYSIWYG widths the drawn run keeps the device advances.
            t.SetOptions(true, true, false, false, true, false, 0);
            t.SetGaps(0, 0, 2);
            const QRect r(0, 0, 2000, 100);
            const QRect scaled(10, 20, int(2000 * c.Scale), int(100 * c.Scale));
            t.SetDimensions(c.Scale, c.Scale, 1, r, scaled);
            t.SetText({ text });
            ASSERT_EQ(t.LineCount(), 1);
            const QString family = QString::fromUtf8(c.Resolved);
            const int px600 = int(rpRound(Extended(c.Size) * 600 / 72));
            const int bold600 = FreshMeasure(family, px600, true, c.Italic, runs[1]).Width;
            EXPECT_EQ(t.LineWidth600(0),
                FreshMeasure(family, px600, false, c.Italic, runs[0]).Width + bold600
                    + FreshMeasure(family, px600, false, c.Italic, runs[2]).Width);

            // The text in one style run is measured in the memo's own font.
            TrpRecordingCanvas canvas;
            t.SetText({ plain });
            EXPECT_EQ(t.LineWidth600(0), FreshMeasure(family, px600, false, c.Italic, plain).Width);
            t.SetText({ text });
            QPainter painter(&canvas);
            t.DrawText(&painter, haLeft, vaTop);
            painter.end();
            const int px = int(rpRound(Extended(c.Size) * c.Scale * 96 / 72));
            ASSERT_EQ(canvas.Outputs().size(), size_t(3));
            int left = scaled.left();
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                const TrpTextOutput& out = canvas.Outputs()[size_t(i)];
                EXPECT_EQ(out.Text, runs[i]);
                const TFreshMeasure m = FreshMeasure(family, px, i == 1, c.Italic, runs[i]);
                EXPECT_EQ(out.Bounds.left(), left);
                EXPECT_EQ(out.Bounds.right() - out.Bounds.left(), m.Width);
                EXPECT_EQ(out.Bounds.top(), scaled.top());
                EXPECT_EQ(out.Bounds.bottom() - out.Bounds.top(), m.Ascent + m.Descent);
                left += m.Width;
            }
        }
}

TEST_F(Layout, EachFontDrawsItsOwnGlyphsForTheSameText)
{
    // One Russian text in turn through fonts whose glyph numbers differ,
    // and back: each drawing must show the glyphs that font gives the text
    // now, never the ones looked up for an earlier font.
    const QString text = QStringLiteral("№ 5 «Лада» & <Ока>");
    struct TCase {
        const char* Name;
        const char* Family; // as a memo gives it
        const char* Resolved;
        bool Bold;
    };
    const TCase cases[] = {
        { "arial", "Arial", "Liberation Sans", false },
        { "dejavu serif", "DejaVu Serif", "DejaVu Serif", false },
        { "arial again", "Arial", "Liberation Sans", false },
        { "dejavu sans mono bold", "DejaVu Sans Mono", "DejaVu Sans Mono", true },
    };
    const int px = 13; // 10 points on a 96-dpi image
    const auto freshRaw = [&](const char* Family, bool Bold) {
        QFont f(QString::fromUtf8(Family));
        f.setPixelSize(px);
        f.setBold(Bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        return QRawFont::fromFont(f);
    };
    // The test would prove nothing if the fonts numbered their glyphs alike.
    ASSERT_NE(freshRaw("Liberation Sans", false).glyphIndexesForString(text),
        freshRaw("DejaVu Serif", false).glyphIndexesForString(text));
    const QRect r(0, 0, 600, 40);
    const QRect scaled(10, 20, 600, 40);
    for (int round = 0; round < 2; ++round)
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            TrpFont font;
            font.SetName(QString::fromUtf8(c.Family));
            font.SetStyle(c.Bold ? TrpFontStyles(fsBold) : TrpFontStyles());
            t.SetFont(font);
            // Without WYSIWYG widths each glyph sits at the sum of the
            // device advances before it.
            t.SetOptions(true, false, false, false, true, false, 0);
            t.SetGaps(0, 0, 2);
            t.SetDimensions(1, 1, 1, r, scaled);
            t.SetText({ text });
            ASSERT_EQ(t.LineCount(), 1);
            QImage drawn(640, 80, QImage::Format_RGB32);
            drawn.fill(Qt::white);
            QPainter painter(&drawn);
            t.DrawText(&painter, haLeft, vaTop);
            painter.end();

            // The same glyphs found afresh, drawn at the same places.
            const QRawFont raw = freshRaw(c.Resolved, c.Bold);
            QList<QPointF> at;
            int x = scaled.left();
            const int baseline = scaled.top() + int(rpRound(raw.ascent()));
            for (QChar ch : text) {
                at << QPointF(x, baseline);
                x += FreshMeasure(QString::fromUtf8(c.Resolved), px, c.Bold, false, QString(ch)).Width;
            }
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(raw.glyphIndexesForString(text));
            run.setPositions(at);
            QImage expected(drawn.size(), drawn.format());
            expected.fill(Qt::white);
            QPainter reference(&expected);
            reference.setPen(Qt::black);
            reference.drawGlyphRun(QPointF(0, 0), run);
            reference.end();
            EXPECT_TRUE(drawn == expected);
        }
}

TEST_F(Layout, TheRecordingKeepsEachWrappedLineAndItsHyphen)
{
    // Hyphenated, justified and right-aligned lines reach the search as
    // they are wrapped, hyphens included, each inside the text rectangle.
    for (const TrpHAlign align : { haLeft, haBlock, haRight }) {
        SCOPED_TRACE(int(align));
        Make(60, TrpFont(), false, true).SetText({ QStringLiteral("Мы ПЕРЕКРЁСТОК № 5 & <Ока>") });
        const QStringList lines = t.WrappedText();
        ASSERT_GE(lines.size(), 3);
        ASSERT_TRUE(lines[0].endsWith(u'-'));
        TrpRecordingCanvas canvas;
        QPainter painter(&canvas);
        t.DrawText(&painter, align, vaTop);
        painter.end();
        QStringList recorded;
        for (const TrpTextOutput& out : canvas.Outputs()) {
            recorded << out.Text;
            EXPECT_GE(out.Bounds.left(), 0) << out.Text.toStdString();
            EXPECT_LE(out.Bounds.right(), 61) << out.Text.toStdString();
        }
        EXPECT_EQ(recorded, lines);
    }
}
