// libFuzzer target: the template loader over any bytes. A refused template
// ends in TrpTemplateError and leaves the report holding what it held; an
// accepted one writes a stored form that reads back to the same stored form.
#include "fuzz_template.h"
#include "FuzzCheck.h"
#include "rpClass.h"
#include "rpTemplateFile.h"

namespace {

// A small report standing for the one the user had before opening a file.
void MakeReport(TrpReport& Report)
{
    auto* page = Report.Create<TrpReportPage>();
    page->SetName(QStringLiteral("Page1"));
    auto* band = page->Create<TrpMasterData>();
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 20, 718.1107L, 22.67718L);
    auto* memo = band->Create<TrpMemoView>();
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(0, 0, 100.5L, 18.89765L);
    memo->SetText(QStringLiteral("Лада № 1 & <2>"));
}

} // namespace

void FuzzTemplate(QByteArrayView input)
{
    TrpReport report;
    MakeReport(report);
    const QByteArray before = rpTemplateXml(report);
    try {
        rpLoadTemplate(report, input.toByteArray(), QStringLiteral("input"));
    } catch (const TrpTemplateError&) {
        FuzzCheck(rpTemplateXml(report) == before, "a refused template leaves the report as it was");
        return;
    }
    const QByteArray stored = rpTemplateXml(report);
    TrpReport again;
    try {
        rpLoadTemplate(again, stored, QStringLiteral("stored"));
    } catch (const TrpTemplateError&) {
        FuzzCheck(false, "the stored form of an accepted template is accepted");
    }
    FuzzCheck(rpTemplateXml(again) == stored, "the stored form reads back to itself");
}
