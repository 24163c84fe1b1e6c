// Text on a PDF writer or printer is gathered over a page and drawn in a
// few glyph runs: what is drawn must still come out in the order it was
// drawn, and no text may wait past the end of its page.
#include "StoreFixture.h"
#include "pdf_text.h"
#include "rpGlyphBatch.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A printer (to the page drawing) whose engine writes down what reaches it:
// "text #rrggbb" for text in the pen's colour ("... clipped" under a clip),
// "fill #rrggbb" for a rectangle in the brush's, "other" for anything else.
class LoggingPrinter : public QPaintDevice {
public:
    LoggingPrinter()
        : FEngine(Log)
    {
    }
    ~LoggingPrinter() override = default;
    int devType() const override { return QInternal::Printer; }
    QPaintEngine* paintEngine() const override { return &FEngine; }
    QStringList Log;

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
        case PdmWidth:
            return 4960;
        case PdmHeight:
            return 7016;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList& Log)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , FLog(Log)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& State) override
        {
            if (State.state() & DirtyPen)
                FPen = State.pen().color();
            if (State.state() & DirtyBrush)
                FBrush = State.brush().color();
            if (State.state() & DirtyClipEnabled)
                FClipped = State.isClipEnabled();
            if (State.state() & (DirtyClipRegion | DirtyClipPath))
                FClipped = State.clipOperation() != Qt::NoClip;
        }
        void drawTextItem(const QPointF&, const QTextItem&) override
        {
            FLog << "text " + FPen.name() + (FClipped ? " clipped" : "");
        }
        void drawRects(const QRect*, int) override { FLog << "fill " + FBrush.name(); }
        void drawRects(const QRectF*, int) override { FLog << "fill " + FBrush.name(); }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { FLog << "other"; }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            FLog << "other";
        }
        void drawPath(const QPainterPath&) override { FLog << "other"; }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { FLog << "other"; }
        void drawLines(const QLineF*, int) override { FLog << "other"; }
        Type type() const override { return QPaintEngine::User; }

    private:
        QStringList& FLog;
        QColor FPen, FBrush;
        bool FClipped = false;
    };
    mutable Engine FEngine;
};

constexpr TrpColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF;

// One memo of a test page: report pixels on its band, text in Ink, a
// brush fill of Back.
struct MemoSpec {
    QString Name;
    QRect Box;
    QString Text;
    TrpColor Ink = clBlack;
    TrpColor Back = clNone;
    TrpFontStyles Style = {};
    int Size = 10;
};

// A one-page store of one band holding the memos, in that order.
struct OnePage : ExpenseTemplate {
    explicit OnePage(const std::vector<MemoSpec>& Memos)
    {
        auto* band = Band<TrpMasterData>(QStringLiteral("Marks"), 0, 300);
        for (const MemoSpec& s : Memos) {
            auto* memo = static_cast<TrpMemoView*>(band->InsertChild(std::make_unique<TrpMemoView>()));
            memo->SetName(s.Name);
            memo->SetBounds(s.Box.x(), s.Box.y(), s.Box.width(), s.Box.height());
            memo->SetText(s.Text);
            memo->SetParentFont(false);
            memo->Font()->SetColor(s.Ink);
            memo->Font()->SetStyle(s.Style);
            memo->Font()->SetSize(s.Size);
            if (s.Back != clNone)
                memo->SetColor(s.Back);
        }
        Engine->SetRunning(true);
        Engine->SetFinalPass(true);
        Store().Initialize();
        Store().AddSourcePage(Page);
        Store().BeginPass();
        Store().AddPage(Page);
        band->SetTop(20);
        Store().AddObject(band);
        Store().Finish();
        Engine->SetRunning(false);
    }
};

QStringList PrintedLog(const std::vector<MemoSpec>& Memos)
{
    OnePage page(Memos);
    LoggingPrinter printer;
    {
        QPainter painter(&printer);
        page.Store().DrawPage(0, &painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
    }
    return printer.Log;
}

} // namespace

TEST(TextBatch, WhatIsDrawnLaterStaysOnTop)
{
    struct Case {
        const char* What;
        std::vector<MemoSpec> Memos;
        QStringList Log;
    };
    const std::vector<Case> cases = {
        { "text waits for other text, but not for a fill drawn over it; text after the fill lies on it",
            { { "A", { 10, 10, 200, 20 }, "Масло «Лукойл»", Red },
                { "A2", { 300, 10, 150, 20 }, "№ 5 & <6>", Red },
                { "B", { 20, 5, 60, 60 }, "", clBlack, Blue }, { "C", { 25, 30, 50, 20 }, "Фильтр", Green },
                { "C2", { 300, 100, 150, 20 }, "Свечи", Red } },
            { "text #ff0000", "fill #0000ff", "text #00ff00", "text #ff0000" } },
        { "text meeting text of another colour keeps its place, the third over the second",
            { { "A", { 10, 10, 200, 20 }, "ЖЖЖЖЖЖ", Red }, { "G", { 14, 14, 200, 20 }, "ЖЖЖЖЖЖ", Green },
                { "A3", { 18, 18, 200, 20 }, "ЖЖЖЖЖЖ", Red } },
            { "text #ff0000", "text #00ff00", "text #ff0000" } },
        { "an underlined run comes after the gathered text, and its rule after its glyphs",
            { { "A", { 10, 10, 100, 20 }, "Шины", clBlack },
                { "U", { 300, 10, 100, 20 }, "Итого", Red, clNone, TrpFontStyles(fsUnderline) } },
            { "text #000000", "text #ff0000", "fill #ff0000" } },
        { "a run with a character the font lacks is drawn at once, after the text gathered before it",
            { { "A", { 10, 10, 100, 20 }, "Шины", Red }, { "F", { 300, 10, 100, 20 }, "漢", clBlack },
                { "A2", { 10, 100, 100, 20 }, "Диски", Red } },
            { "text #ff0000", "text #000000", "text #ff0000" } },
        { "a run clipped to its box waits with its clip, apart from the others",
            { { "A", { 10, 10, 100, 20 }, "Шины", Green },
                { "Tall", { 300, 10, 100, 8 }, "Сумма", clBlack, clNone, {}, 20 },
                { "A2", { 10, 100, 100, 20 }, "Диски", Green } },
            { "text #00ff00", "text #000000 clipped" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedLog(c.Memos), c.Log) << c.What;
}

TEST(TextBatch, NoTextWaitsPastTheEndOfItsPage)
{
    ExpenseTemplate t;
    t.Fill(2, 3);
    LoggingPrinter printer;
    QPainter painter(&printer);
    t.Store().DrawPage(0, &painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
    const QStringList first = printer.Log;
    printer.Log.clear();
    t.Store().DrawPage(1, &painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
    painter.end();
    // The first page's 24 texts in three runs, all before the page ends:
    // the title, column heads, rows and the footer's two texts, then
    // "Цена", whose box clips it, with its clip, both before the footer's
    // picture; after it the page number.
    EXPECT_EQ(first, QStringList({ "text #000000", "text #000000 clipped", "other", "text #000000" }));
    EXPECT_EQ(printer.Log.count(QStringLiteral("other")), 1);
    EXPECT_EQ(printer.Log.last(), QStringLiteral("text #000000"));
}

TEST(TextBatch, APdfShowsAFillOverEarlierTextAndLaterTextOverTheFill)
{
    // A: a big dark text; B: a yellow fill over A's left part; C: dark text
    // on B below A.
    OnePage page({ { "A", { 10, 10, 300, 40 }, "ЖЖЖЖЖЖЖЖ", clBlack, clNone, {}, 24 },
        { "B", { 10, 0, 120, 110 }, "", clBlack, Yellow },
        { "C", { 10, 60, 120, 40 }, "ЖЖЖ", clBlack, clNone, {}, 24 } });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        QPainter painter(&writer);
        page.Store().DrawPage(0, &painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
    }
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            pdf, dir.filePath(QStringLiteral("page")) });
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage image(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(image.isNull());
    // The drawn objects' device rectangles (600 dpi) at 60 dpi.
    std::map<QString, QRect> at;
    for (TrpComponent* c : page.Store().GetPage(0)->AllObjects())
        if (auto* v = dynamic_cast<TrpView*>(c))
            at[v->Name()] = QRect(QPoint(v->X, v->Y) / 10, QPoint(v->X1, v->Y1) / 10);
    const auto dark = [&](const QRect& R) {
        int n = 0;
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += p.red() < 100 && p.green() < 100 && p.blue() < 100 ? 1 : 0;
            }
        return n;
    };
    const QRect fill = at["B"].adjusted(1, 1, -1, -1);
    EXPECT_EQ(dark(fill & at["A"]), 0); // covered by the fill drawn after it
    EXPECT_GT(dark(at["A"].adjusted(at["B"].width() + 2, 0, 0, 0)), 0); // A beside the fill
    EXPECT_GT(dark(fill & at["C"]), 0); // on top of the fill
    EXPECT_EQ(PdfPageTexts(pdf), QStringList { QStringLiteral("ЖЖЖЖЖЖЖЖ ЖЖЖ") });
}

TEST(TextBatch, OnlyAMemoWithoutFillFrameOrUnderlinesLetsTextWaitOverIt)
{
    struct Case {
        const char* What;
        std::function<void(TrpMemoView&)> Set;
        bool OnlyText;
    };
    const std::vector<Case> cases = {
        { "plain", [](TrpMemoView&) {}, true },
        { "brush fill", [](TrpMemoView& M) { M.SetColor(Yellow); }, false },
        { "hatch without back colour",
            [](TrpMemoView& M) { static_cast<TrpBrushFill*>(M.Fill())->SetStyle(bsCross); }, false },
        { "gradient fill", [](TrpMemoView& M) { M.SetFillType(ftGradient); }, false },
        { "frame lines", [](TrpMemoView& M) { M.Frame()->SetTyp(TrpFrameTypes(ftLeft)); }, false },
        { "frame lines without colour",
            [](TrpMemoView& M) {
                M.Frame()->SetTyp(TrpFrameTypes(ftLeft));
                M.Frame()->SetColor(clNone);
            },
            true },
        { "shadow alone", [](TrpMemoView& M) { M.Frame()->SetDropShadow(true); }, false },
        { "underlines", [](TrpMemoView& M) { M.SetUnderlines(true); }, false },
        { "underlines without frame colour",
            [](TrpMemoView& M) {
                M.SetUnderlines(true);
                M.Frame()->SetColor(clNone);
            },
            true },
    };
    for (const Case& c : cases) {
        TrpMemoView memo;
        memo.SetBounds(10, 10, 100, 40);
        c.Set(memo);
        LoggingPrinter printer;
        {
            QPainter painter(&printer);
            memo.Draw(&painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
        }
        EXPECT_EQ(memo.DrawsOnlyText(), c.OnlyText) << c.What;
        // Without text, whatever reaches the printer is a decoration.
        EXPECT_EQ(printer.Log.isEmpty(), c.OnlyText)
            << c.What << ": " << printer.Log.join(", ").toStdString();
    }
}

TEST(TextBatch, AMemoWithAFillCoversTextGatheredBeforeItWhoeverDrawsIt)
{
    // Drawn without the page drawing's loop (which flushes before such a
    // memo as well): the memo flushes the gathered text itself.
    TrpMemoView text, filled;
    text.SetBounds(10, 10, 100, 20);
    text.SetText(QStringLiteral("Масло"));
    filled.SetBounds(0, 0, 200, 60);
    filled.SetColor(Blue);
    LoggingPrinter printer;
    {
        QPainter painter(&printer);
        TrpGlyphBatch batch(&painter);
        text.Draw(&painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
        filled.Draw(&painter, 600 / 96.0L, 600 / 96.0L, 0, 0);
    }
    EXPECT_EQ(printer.Log, QStringList({ "text #000000", "fill #0000ff" }));
}
