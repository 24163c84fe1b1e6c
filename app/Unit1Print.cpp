// The print command of the main window: the expense report over the rows in
// view, shown in the preview window; and the other reports of the print
// button's menu, built in or from a template file the user keeps.
#include "Unit1.h"

#include "DbTable.h"
#include "ExpenseDatabase.h"
#include "ExpenseQuery.h"
#include "ExpenseReport.h"
#include "Services.h"
#include "rpClass.h"
#include "rpDBSet.h"

#include <QScopeGuard>
#include <QToolButton>

void TForm1::SpeedButton2Click()
{
    // The report walks the table through its data set, which opens a closed
    // table first; a table that cannot be opened fails here, so its error
    // reaches the general error box and no preview opens.
    // The report handles window events while it prepares: a second click
    // then is ignored, and the button is off until this one is done.
    if (rpReport1->Preparing())
        return;
    if (!ADOTable1->Active())
        ADOTable1->Open();
    {
        SpeedButton2->setEnabled(false);
        const auto enableAgain = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
        rpReport1->PrepareReport(true);
    }
    // The walk left the table on the last row in view; the grid follows it.
    // The total box keeps its value.
    ShowCurrentRow();
    rpReport1->ShowPreparedReport();
}

void TForm1::PopupMenu2ReportClick(const QString& FileName)
{
    if (!ADOTable1->Active())
        ADOTable1->Open();
    // A template that cannot be loaded fails here, before anything changed.
    auto report = std::make_unique<TrpReport>();
    LoadReport(*report, *rpDBDataset1, FileName,
        { FServices.Calendar->Locale(), FServices.Calendar->ShortDateFormat() });
    report->SetDialogService(FServices.Dialogs.get());
    rpReport2 = std::move(report);

    TDbTable* rows = ReportRows(*rpReport2, FileName);
    // The one data set reads this view while the report runs and while its
    // modal preview may prepare it again; then it is the grid's again.
    struct TRebind {
        TrpDBDataset& DataSet;
        TDbTable* Grid;
        ~TRebind() { DataSet.SetDataSet(Grid); }
    } rebind { *rpDBDataset1, ADOTable1.get() };
    rpDBDataset1->SetDataSet(rows);
    if (!rpReport2->PrepareReport(true))
        return; // its errors are shown; a preview of nothing would only add to them
    if (rows == ADOTable1.get())
        ShowCurrentRow();
    rpReport2->ShowPreparedReport();
}

TDbTable* TForm1::ReportRows(TrpReport& Report, const QString& FileName)
{
    if (ReportRowOrder(Report).isEmpty())
        return ADOTable1.get();
    // The rows in view as the grid has them (same file, same filter), in
    // the report's order, in a view of their own.
    ADOTable2 = std::make_unique<TDbTable>(QStringLiteral("ADOTable2"));
    ADOTable2->SetDatabaseFile(ADOTable1->DatabaseFile());
    ADOTable2->SetTableName(ExpenseTableName);
    InstallJobDateKey(*ADOTable2, FServices.Calendar->Locale(), FServices.Calendar->ShortDateFormat());
    ADOTable2->SetFilter(ADOTable1->Filter());
    ADOTable2->SetFiltered(ADOTable1->Filtered());
    ADOTable2->Open();
    ApplyRowOrder(*ADOTable2, Report, FileName);
    return ADOTable2.get();
}

void TForm1::OpenTemplateClick()
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Open;
    request.Title = QStringLiteral("Открыть шаблон отчета");
    request.FilterDescription = QStringLiteral("Шаблоны отчетов (*.xml)");
    request.FilterPattern = QStringLiteral("*.xml");
    request.DefaultExt = QStringLiteral("xml");
    request.FileMustExist = true;
    if (const std::optional<QString> file = FServices.Dialogs->FileDialog(request))
        PopupMenu2ReportClick(*file);
}
