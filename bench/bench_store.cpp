// The prepared pages store on the expense report (its own template):
// filling it with 2,440 pages of 41 rows (100,040 rows, what the band engine
// writes for 100,000 rows) and fetching single pages cold (rebuilt from
// their items).
//
// Row N prints the published benchmark row N (BenchmarkRow), like the
// engine benchmark's data.
#include "ExpenseLogRows.h"
#include "rpClass.h"
#include "rpEngine.h"
#include "rpPreviewPages.h"
#include "rpTemplateFile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdexcept>

namespace {

constexpr int Pages = 2440;
constexpr int RowsPerPage = 41;

class BenchEngine : public TrpCustomEngine {
public:
    using TrpCustomEngine::SetRunning;
    using TrpCustomEngine::TrpCustomEngine;
    void SetFinalPass(bool Value) { SetPass(Value, TotalPages()); }
    int LogicalPageNo() const override { return 0; }
    int LogicalTotalPages() const override { return 0; }
    int CurPage() const override { return 0; }
};

struct ExpenseReport {
    std::unique_ptr<TrpReport> Report = std::make_unique<TrpReport>();
    BenchEngine Engine { Report.get() };
    TrpReportPage* Page = nullptr;
    TrpBand* Title = nullptr;
    TrpBand* Header = nullptr;
    TrpBand* Data = nullptr;
    TrpBand* Footer = nullptr;
    std::array<TrpMemoView*, 5> Cells {};
    TrpMemoView* Sum = nullptr;
    TrpMemoView* PageNo = nullptr;
    // The texts of every row, made before the clock runs.
    std::vector<std::array<QStringList, 5>> Rows;
    qsizetype PngSize = 0;

    // The expense report's own template, as the program loads it.
    ExpenseReport()
    {
        rpLoadTemplateFile(*Report, QStringLiteral(":/templates/expenses.xml"));
        Report->SetEngine(&Engine);
        Report->EngineOptions()->SetEnableThreadSafe(true);
        Page = Find<TrpReportPage>("Page1");
        Title = Find<TrpBand>("ReportTitle1");
        Header = Find<TrpBand>("Header1");
        Data = Find<TrpBand>("MasterData1");
        Footer = Find<TrpBand>("PageFooter1");
        const char* fields[] = { "car", "partname", "jobdate", "mileage", "price" };
        for (size_t i = 0; i < 5; ++i)
            Cells[i] = Find<TrpMemoView>(QByteArray("rpDBDataset1") + fields[i]);
        Sum = Find<TrpMemoView>("Memo8");
        PageNo = Find<TrpMemoView>("Memo1");
        PngSize = Find<TrpPictureView>("Picture1")->PictureBytes().size();

        for (int n = 1; n <= Pages * RowsPerPage; ++n) {
            const TExpenseRow row = BenchmarkRow(n);
            Rows.push_back({ QStringList { row.Car }, QStringList { row.Part }, QStringList { row.Date },
                QStringList { QString::number(row.Mileage) }, QStringList { QString::number(row.Price) } });
        }
    }

    TrpPreviewPages& Store() { return *static_cast<TrpPreviewPages*>(Report->PreviewPages()); }

    template <class T> T* Find(const QByteArray& Name) const
    {
        auto* object = dynamic_cast<T*>(Report->FindByName(QString::fromLatin1(Name)));
        if (!object)
            throw std::runtime_error("the expense template lacks " + Name.toStdString());
        return object;
    }

    // What the band engine does to the store for the whole report.
    void Fill()
    {
        TrpPreviewPages& store = Store();
        store.Clear();
        Engine.SetRunning(true);
        Engine.SetFinalPass(true);
        store.Initialize();
        store.AddSourcePage(Page);
        store.BeginPass();
        size_t row = 0;
        for (int p = 0; p < Pages; ++p) {
            store.AddPage(Page);
            long double y = 0;
            if (p == 0) {
                Title->SetTop(y);
                store.AddObject(Title);
                y += Title->Height();
            }
            Header->SetTop(y);
            store.AddObject(Header);
            y += Header->Height();
            int sum = 0;
            for (int r = 0; r < RowsPerPage; ++r, ++row) {
                for (size_t c = 0; c < 5; ++c)
                    Cells[c]->SetMemo(Rows[row][c]);
                sum += int((row + 1) % 1000);
                Data->SetTop(y);
                store.AddObject(Data);
                y += Data->Height();
            }
            Sum->SetText(QString::number(sum));
            PageNo->SetText(QString::number(p + 1));
            Footer->SetTop(Page->PrintableHeight() - Footer->Height());
            store.AddObject(Footer);
        }
        store.Finish();
        Engine.SetRunning(false);
    }
};

ExpenseReport& Filled()
{
    static ExpenseReport* report = [] {
        auto* r = new ExpenseReport();
        r->Fill();
        return r;
    }();
    return *report;
}

void BM_FillStore(benchmark::State& State)
{
    ExpenseReport report;
    size_t bytes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        report.Store().Clear();
        const size_t before = mallinfo2().uordblks;
        State.ResumeTiming();
        report.Fill();
        State.PauseTiming();
        bytes = mallinfo2().uordblks - before;
        State.ResumeTiming();
    }
    // The one footer picture is kept once; it is not part of a page's cost.
    State.counters["pages"] = report.Store().Count();
    State.counters["pictures"] = report.Store().PictureCache().Count();
    State.counters["bytes_per_page"] = double(bytes - size_t(report.PngSize)) / Pages;
}
BENCHMARK(BM_FillStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColdPage(benchmark::State& State)
{
    ExpenseReport& report = Filled();
    const int index = int(State.range(0)) - 1;
    for (auto _ : State) {
        report.Store().EmptyPageCache();
        benchmark::DoNotOptimize(report.Store().GetPage(index));
    }
    State.counters["objects"] = double(report.Store().GetPage(index)->AllObjects().size());
}
BENCHMARK(BM_ColdPage)->Arg(1)->Arg(1220)->Arg(2440)->Unit(benchmark::kMicrosecond);

} // namespace
