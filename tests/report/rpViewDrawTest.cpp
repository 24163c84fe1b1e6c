// Drawing report objects: device rectangles, picture placement, memo text
// placement (alignment, trailing spaces, justification, rotation, clipping,
// underlines) judged by where the ink falls, the printer path, and a few
// rendered objects compared with reference images.
//
// PELMORA_UPDATE_REFERENCES=1 rewrites the reference images instead of
// comparing (after a deliberate change in drawing).
#include "rpClass.h"
#include "rpFontPin.h"
#include "rpGraphicUtils.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

QByteArray Png(int W, int H, QColor Color)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The bounding box of pixels darker than Threshold (all channels).
QRect Ink(const QImage& Img, int Threshold = 160)
{
    QRect box;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) {
            const QRgb p = Img.pixel(x, y);
            if (qRed(p) < Threshold && qGreen(p) < Threshold && qBlue(p) < Threshold)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

struct DrawFixture : ::testing::Test {
    void SetUp() override { ExpectPinnedFonts(); }
    TrpReport report;
    TrpReportPage* page = report.Create<TrpReportPage>();
    TrpMasterData* band = page->Create<TrpMasterData>();

    TrpMemoView* Memo(Extended L, Extended T, Extended W, Extended H, const QStringList& Text)
    {
        auto* m = band->Create<TrpMemoView>();
        m->SetBounds(L, T, W, H);
        m->SetMemo(Text);
        return m;
    }
    QImage Render(TrpView* V, int W = 200, int H = 100, Extended Scale = 1)
    {
        QImage img(W, H, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        V->Draw(&p, Scale, Scale, 0, 0);
        p.end();
        return img;
    }
};

} // namespace

TEST_F(DrawFixture, DeviceRectangleRoundsHalvesToEvenAndTakesOffTheShadow)
{
    TrpMemoView* m = Memo(0.5L, 2.5L, 10, 3, {});
    QImage img(50, 50, QImage::Format_RGB32);
    QPainter p(&img);
    m->Draw(&p, 1, 1, 0, 0);
    EXPECT_EQ((std::array { m->X, m->Y, m->X1, m->Y1, m->DX, m->DY }), (std::array { 0, 2, 10, 6, 10, 4 }));
    m->Draw(&p, 2, 2, 0.5L, 0.5L); // 1.5 -> 2, 5.5 -> 6, 21.5 -> 22, 11.5 -> 12
    EXPECT_EQ((std::array { m->X, m->Y, m->X1, m->Y1 }), (std::array { 2, 6, 22, 12 }));
    m->Frame()->SetDropShadow(true);
    m->Frame()->SetShadowWidth(2.25L);
    m->Frame()->SetWidth(1.25L);
    m->Draw(&p, 2, 2, 0.5L, 0.5L); // Round(4.5) = 4 off; frame Round(2.5) = 2
    EXPECT_EQ((std::array { m->X1, m->Y1, m->FrameWidth }), (std::array { 18, 8, 2 }));
}

TEST_F(DrawFixture, PictureKeepsItsAspectInsideTheBox)
{
    auto* pic = band->Create<TrpPictureView>();
    pic->SetPicture(QStringLiteral("TPNGObject"), Png(256, 256, Qt::black));
    struct Case {
        const char* Name;
        Extended W, H;
        bool Stretched, Keep, Center;
        QRect Target;
    } cases[] = {
        // The program's footer picture: ky = 87 / 256 is the smaller factor.
        { "footer_87x87", 124.72449L, 86.92919L, true, true, false, QRect(0, 0, 87, 87) },
        { "wide_box_centred", 124.72449L, 86.92919L, true, true, true, QRect(19, 0, 87, 87) },
        { "tall_box", 50, 120, true, true, false, QRect(0, 0, 50, 50) },
        { "stretched_fills", 125, 87, true, false, false, QRect(0, 0, 125, 87) },
        { "own_size", 100, 100, false, true, false, QRect(0, 0, 256, 256) },
    };
    for (const Case& c : cases) {
        pic->SetBounds(0, 0, c.W, c.H);
        pic->SetStretched(c.Stretched);
        pic->SetKeepAspectRatio(c.Keep);
        pic->SetCenter(c.Center);
        const QImage img = Render(pic, 300, 300);
        EXPECT_EQ(pic->TargetRect(256, 256), c.Target) << c.Name;
        // The ink never leaves the device rectangle (own size is clipped).
        EXPECT_EQ(Ink(img), c.Target & QRect(0, 0, pic->DX, pic->DY)) << c.Name;
    }
}

TEST_F(DrawFixture, RightAlignedTextKeepsItsTrailingSpace)
{
    TrpMemoView* m = Memo(0, 0, 100, 19, { QStringLiteral("7") });
    m->SetHAlign(haRight);
    const int textRight = 100 - 2 + 1; // X1 - GapX + 1
    const QRect plain = Ink(Render(m));
    m->SetMemo({ QStringLiteral("7 ") });
    const QRect spaced = Ink(Render(m));
    // A space of Arial 10 is about 3.7 pixels at 96 dpi.
    EXPECT_GE(plain.right(), textRight - 3);
    EXPECT_EQ(spaced.right(), plain.right() - 4);
    EXPECT_EQ(spaced.width(), plain.width());
}

TEST_F(DrawFixture, AlignmentsPlaceTheLine)
{
    TrpMemoView* m = Memo(0, 0, 180, 40, { QStringLiteral("Total") });
    m->SetHAlign(haLeft);
    const QRect left = Ink(Render(m));
    m->SetHAlign(haCenter);
    const QRect centre = Ink(Render(m));
    m->SetHAlign(haRight);
    const QRect right = Ink(Render(m));
    m->SetVAlign(vaBottom);
    const QRect bottom = Ink(Render(m));
    m->SetVAlign(vaCenter);
    const QRect middle = Ink(Render(m));
    EXPECT_NEAR(left.left(), 2, 1);
    EXPECT_NEAR(centre.center().x(), 90, 2);
    EXPECT_NEAR(right.right(), 178, 2);
    EXPECT_GT(bottom.top(), right.top() + 15);
    EXPECT_GT(middle.top(), right.top() + 5);
    EXPECT_LT(middle.top(), bottom.top() - 5);
}

TEST_F(DrawFixture, JustifiedTextFillsEveryLineButTheLastOfAParagraph)
{
    const QString para = QStringLiteral("Hello world, this is a test of wrapping and more words to fill");
    TrpMemoView* m = Memo(0, 0, 128.50402L, 80, { para });
    m->SetHAlign(haBlock);
    const QImage img = Render(m);
    ASSERT_EQ(m->WrapText(true).size(), 3);
    auto lineInk = [&](int Line) { return Ink(img.copy(0, 1 + Line * 15, 200, 13)); };
    // Text rectangle 2 .. 128: justified lines reach its right edge.
    EXPECT_GE(lineInk(0).right(), 125);
    EXPECT_GE(lineInk(1).right(), 125);
    EXPECT_LT(lineInk(2).right(), 100);
    EXPECT_NEAR(lineInk(2).left(), 2, 1);
}

TEST_F(DrawFixture, UnderlinesDrawOneRuleUnderOneLine)
{
    TrpMemoView* m = Memo(0, 0, 100, 17, { QStringLiteral("x") });
    m->SetUnderlines(true);
    m->Frame()->SetColor(0x0000FF); // red
    const QImage img = Render(m);
    int rules = 0;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(0, y) == qRgb(255, 0, 0) && img.pixel(99, y) == qRgb(255, 0, 0))
            ++rules;
    EXPECT_EQ(rules, 1);
    m->SetHeight(48);
    const QImage three = Render(m);
    rules = 0;
    for (int y = 0; y < three.height(); ++y)
        rules += three.pixel(50, y) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(rules, 3);
}

TEST_F(DrawFixture, ClippedTextStaysInsideAndRotatedTextRunsUpwards)
{
    TrpMemoView* m
        = Memo(10, 10, 60, 20, { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
    const QRect clipped = Ink(Render(m));
    EXPECT_GE(clipped.top(), 11);
    EXPECT_LE(clipped.bottom(), 30);
    m->SetClipped(false);
    EXPECT_GT(Ink(Render(m)).bottom(), 35);

    TrpMemoView* r = Memo(10, 10, 20, 80, { QStringLiteral("Rotated") });
    r->SetRotation(90);
    const QRect ink = Ink(Render(r));
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(ink.bottom(), 90);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.right(), 30);
}

TEST_F(DrawFixture, OnScreenAOneLineMemoShowsNothingOfItsHiddenLines)
{
    // A one-line memo over a longer text draws exactly what the first line
    // alone draws: no sliver of the tall letters and breves below it.
    const QStringList longer
        = { QStringLiteral("Масло"), QStringLiteral("ЙЁ «Нива» № 7 & <б>"), QStringLiteral("йбдф") };
    for (Extended scale : { 0.75L, 1.0L, 1.25L, 1.5L, 2.0L }) {
        SCOPED_TRACE(double(scale));
        TrpMemoView* hidden = Memo(2, 3, 126, 17, longer);
        TrpMemoView* alone = Memo(2, 3, 126, 17, { longer.front() });
        const QImage withHidden = Render(hidden, 300, 100, scale);
        EXPECT_EQ(withHidden, Render(alone, 300, 100, scale));
        EXPECT_TRUE(Ink(withHidden).isValid()) << "the first line is drawn";
    }
}

TEST_F(DrawFixture, PrinterPathScalesTheSameLines)
{
    TrpMemoView* m
        = Memo(0, 0, 128.50402L, 60, { QStringLiteral("Hello world, this is a test of wrapping") });
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buf);
        pdf.setResolution(600);
        QPainter p(&pdf);
        ASSERT_TRUE(rpIsPrinterCanvas(&p));
        m->SetIsPrinting(true);
        m->PrintScale = 1;
        m->Draw(&p, 6.25L, 6.25L, 0, 0);
        m->SetIsPrinting(false);
        // Round(803.15) = 803; gaps Round(12.5) = 12 on each side.
        EXPECT_EQ(m->TextRect.width(), 803 - 12 + 1 - 12);
    }
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("LiberationSans"));
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_FALSE(rpIsPrinterCanvas(&p));
}

TEST_F(DrawFixture, RenderedObjectsMatchTheirReferenceImages)
{
    auto framed = [&] {
        TrpMemoView* m = Memo(4, 4, 150, 40,
            { QStringLiteral("<b>Bold</b> and <font color=red>red</font>"),
                QStringLiteral("second <u>line</u>") });
        m->SetAllowHTMLTags(true);
        m->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
        m->Frame()->SetWidth(2);
        m->Frame()->BottomLine()->SetStyle(fsDouble);
        m->Frame()->RightLine()->SetStyle(fsDash);
        m->Frame()->SetDropShadow(true);
        static_cast<TrpBrushFill*>(m->Fill())->SetBackColor(0xE0F0FF);
        return static_cast<TrpView*>(m);
    };
    auto hatched = [&] {
        auto* s = band->Create<TrpShapeView>();
        s->SetBounds(10, 10, 120, 60);
        s->SetShape(skEllipse);
        auto* f = static_cast<TrpBrushFill*>(s->Fill());
        f->SetStyle(bsDiagCross);
        f->SetForeColor(0x008000);
        return static_cast<TrpView*>(s);
    };
    auto gradient = [&] {
        TrpMemoView* m = Memo(0, 0, 160, 60, { QStringLiteral("Gradient") });
        m->SetFillType(ftGradient);
        auto* g = static_cast<TrpGradientFill*>(m->Fill());
        g->SetStartColor(0xFF0000);
        g->SetEndColor(0x00FFFF);
        m->SetHAlign(haCenter);
        m->SetVAlign(vaCenter);
        return static_cast<TrpView*>(m);
    };
    struct Case {
        const char* Name;
        std::function<TrpView*()> Make;
    } cases[] = { { "memo_framed", framed }, { "shape_hatched", hatched }, { "memo_gradient", gradient } };
    const bool update = qEnvironmentVariableIntValue("PELMORA_UPDATE_REFERENCES") == 1;
    for (const Case& c : cases) {
        const QImage img = Render(c.Make(), 170, 70);
        const QString file = QStringLiteral(PELMORA_TEST_DATA_DIR "/draw_%1.png").arg(c.Name);
        if (update) {
            img.save(file);
            continue;
        }
        const QImage ref = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ref.size(), img.size()) << c.Name << ": missing or wrong reference " << file.toStdString();
        // Tolerance: anti-aliased glyph edges may differ slightly between
        // builds of the rasteriser; a moved line or colour does not pass.
        int differing = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb a = img.pixel(x, y), b = ref.pixel(x, y);
                const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
                differing += d > 48 ? 1 : 0;
            }
        EXPECT_LE(differing, img.width() * img.height() / 200) << c.Name;
    }
}

TEST_F(DrawFixture, LineArrowHeadsSitAtTheChosenEnds)
{
    // A horizontal line from x 20 to 180 at y 50.
    auto* line = band->Create<TrpLineView>();
    line->SetBounds(20, 50, 160, 0);
    line->Frame()->SetTyp(ftTop);
    const auto headAt = [&](int X) {
        const QImage img = Render(line, 200, 100);
        // Ink above and below the line, within the head's length of X.
        return Ink(img.copy(X - 20, 40, 40, 8)).isValid() && Ink(img.copy(X - 20, 52, 40, 8)).isValid();
    };
    EXPECT_FALSE(headAt(180));
    EXPECT_FALSE(headAt(20));
    line->SetArrowEnd(true);
    EXPECT_TRUE(headAt(180));
    EXPECT_FALSE(headAt(20));
    line->SetArrowStart(true);
    line->SetArrowSolid(true);
    EXPECT_TRUE(headAt(20));
    // A solid head is filled: ink half-way along it, just off the line.
    const QImage img = Render(line, 200, 100);
    EXPECT_LT(qRed(img.pixel(170, 48)), 160);
    // Its size follows ArrowWidth: a wider head reaches further out.
    line->SetArrowWidth(15);
    EXPECT_TRUE(Ink(Render(line, 200, 100).copy(160, 36, 20, 4)).isValid());
}
