// The expense report's template (the program's stored form) and a store
// filled by hand the way the band engine fills it: title on the first page, the column header, rows of five
// memos, and the page footer with its picture, total and page number.
#pragma once

#include "../common/user_texts.h"
#include "ExpenseLogRows.h"
#include "rpClass.h"
#include "rpEngine.h"
#include "rpPreviewPages.h"
#include "rpTemplateFile.h"

#include <QBuffer>
#include <QImage>
#include <QString>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

// An engine that only carries the run state the store reads.
class StoreEngine : public TrpCustomEngine {
public:
    using TrpCustomEngine::SetCurY;
    using TrpCustomEngine::SetRunning;
    using TrpCustomEngine::TrpCustomEngine;
    void SetFinalPass(bool Value) { SetPass(Value, TotalPages()); }
    void SetTotalPages(int Value) { SetPass(FinalPass(), Value); }
    int LogicalPageNo() const override { return 0; }
    int LogicalTotalPages() const override { return 0; }
    int CurPage() const override { return 0; }
};

// A small PNG image of the given side, filled with one colour.
inline QByteArray PngBytes(int Side, QRgb Colour)
{
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the engine placed: one band with its memo texts, in order.
struct PlacedBand {
    QString Name;
    long double Top = 0;
    std::vector<QString> Texts;
};
using PlacedPage = std::vector<PlacedBand>;

struct ExpenseTemplate {
    std::unique_ptr<TrpReport> Report;
    StoreEngine* Engine = nullptr;
    std::unique_ptr<StoreEngine> OwnedEngine;
    TrpReportPage* Page = nullptr;
    TrpReportTitle* Title = nullptr;
    TrpMemoView* TitleMemo = nullptr;
    TrpHeader* Header = nullptr;
    TrpMasterData* Data = nullptr;
    std::array<TrpMemoView*, 5> Cells {};
    TrpPageFooter* Footer = nullptr;
    TrpPictureView* Picture = nullptr;
    TrpMemoView* Sum = nullptr;
    TrpMemoView* PageNo = nullptr;
    QByteArray Png;

    // The expense report's own template, as the program loads it.
    ExpenseTemplate()
    {
        Report = std::make_unique<TrpReport>();
        rpLoadTemplateFile(*Report, QStringLiteral(":/templates/expenses.xml"));
        OwnedEngine = std::make_unique<StoreEngine>(Report.get());
        Engine = OwnedEngine.get();
        Report->SetEngine(Engine);
        Report->EngineOptions()->SetEnableThreadSafe(true); // no progress window, no event pumping

        Page = Find<TrpReportPage>("Page1");
        Title = Find<TrpReportTitle>("ReportTitle1");
        TitleMemo = Find<TrpMemoView>("Memo2");
        Header = Find<TrpHeader>("Header1");
        Data = Find<TrpMasterData>("MasterData1");
        const char* fields[] = { "car", "partname", "jobdate", "mileage", "price" };
        for (size_t i = 0; i < 5; ++i)
            Cells[i]
                = Find<TrpMemoView>((QStringLiteral("rpDBDataset1") + QLatin1String(fields[i])).toLatin1());
        Footer = Find<TrpPageFooter>("PageFooter1");
        Picture = Find<TrpPictureView>("Picture1");
        Sum = Find<TrpMemoView>("Memo8");
        PageNo = Find<TrpMemoView>("Memo1");
        Png = Picture->PictureBytes();
    }

    // An object of the template by name; a missing one fails the test's
    // set-up at once rather than crashing later.
    template <class T> T* Find(const QByteArray& Name) const
    {
        auto* object = dynamic_cast<T*>(Report->FindByName(QString::fromLatin1(Name)));
        if (!object)
            throw std::runtime_error("the expense template lacks " + Name.toStdString());
        return object;
    }

    TrpPreviewPages& Store() const { return *static_cast<TrpPreviewPages*>(Report->PreviewPages()); }

    // A band of the tests' own, added to the template's page.
    template <class T> T* Band(const QString& Name, long double Top, long double Height)
    {
        T* band = Page->Create<T>();
        band->SetName(Name);
        band->SetBounds(0, Top, 718.1107L, Height);
        return band;
    }

    // The texts of row N, as the engine would print them: the benchmark
    // row with the users' car and part names.
    static std::array<QString, 5> RowTexts(int N)
    {
        const TExpenseRow row = BenchmarkRow(N);
        return { UserCarName(N), UserPartName(N), row.Date, QString::number(row.Mileage),
            QString::number(row.Price) };
    }

    // Places Band at Top with the given memo texts (in child order), the way
    // the engine shows a band, and records what was placed.
    void Place(TrpBand* Band, long double Top, const std::vector<QString>& Texts, PlacedPage& Record)
    {
        Band->SetTop(Top);
        PlacedBand placed { Band->Name(), Top, {} };
        size_t i = 0;
        for (const auto& child : Band->Objects())
            if (auto* memo = dynamic_cast<TrpMemoView*>(child.get())) {
                if (i < Texts.size())
                    memo->SetText(Texts[i]);
                placed.Texts.push_back(memo->Text());
                ++i;
            }
        Store().AddObject(Band);
        Record.push_back(placed);
    }

    // The body of one page: title on the first, header, Rows rows from
    // FirstRow, and the footer at the bottom of the printable area.
    PlacedPage FillPage(int PageIndex, int FirstRow, int Rows)
    {
        PlacedPage record;
        Store().AddPage(Page);
        long double y = 0;
        if (PageIndex == 0) {
            Place(Title, y, {}, record);
            y += Title->Height();
        }
        Place(Header, y, {}, record);
        y += Header->Height();
        int sum = 0;
        for (int r = FirstRow; r < FirstRow + Rows; ++r) {
            const auto texts = RowTexts(r);
            sum += texts[4].toInt();
            Place(Data, y, { texts.begin(), texts.end() }, record);
            y += Data->Height();
        }
        const long double footerTop = Page->PrintableHeight() - Footer->Height();
        Place(Footer, footerTop,
            { QStringLiteral("Сумма"), QString::number(sum), QString::number(PageIndex + 1) }, record);
        return record;
    }

    // A whole single-pass run of Pages pages of Rows rows each.
    std::vector<PlacedPage> Fill(int Pages, int Rows)
    {
        std::vector<PlacedPage> pages;
        Engine->SetRunning(true);
        Engine->SetFinalPass(true);
        Store().Initialize();
        Store().AddSourcePage(Page);
        Store().BeginPass();
        for (int p = 0; p < Pages; ++p)
            pages.push_back(FillPage(p, p * Rows, Rows));
        Store().Finish();
        Engine->SetRunning(false);
        return pages;
    }
};

// Every object of a page with its class, name, geometry and text, one line
// each, for comparing two rebuilds of the same page.
inline QStringList Dump(TrpReportPage* Page)
{
    QStringList lines;
    lines << QStringLiteral("%1 %2 %3x%4 %5")
                 .arg(Page->ClassName(), Page->Name())
                 .arg(double(Page->PaperWidth()))
                 .arg(double(Page->PaperHeight()))
                 .arg(double(Page->LeftMargin()));
    for (TrpComponent* c : std::vector<TrpComponent*>(Page->AllObjects())) {
        QString line = QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(c->ClassName(), c->Name())
                           .arg(double(c->Left()))
                           .arg(double(c->Top()))
                           .arg(double(c->Width()))
                           .arg(double(c->Height()));
        if (auto* memo = dynamic_cast<TrpCustomMemoView*>(c))
            line += u' ' + memo->Text();
        if (auto* picture = dynamic_cast<TrpPictureView*>(c))
            line += QStringLiteral(" picture %1 bytes").arg(picture->PictureBytes().size());
        lines << line;
    }
    return lines;
}
