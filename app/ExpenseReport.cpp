// The built-in reports and the binding of a template to the expense table.
#include "ExpenseReport.h"

#include "DbTable.h"
#include "Variant.h"
#include "rpClass.h"
#include "rpDBSet.h"
#include "rpTemplateFile.h"

#include <QDate>

const std::vector<TBuiltInReport>& BuiltInReports()
{
    static const std::vector<TBuiltInReport> reports {
        { QStringLiteral("expenses"), QStringLiteral("Отчет по расходам") },
        { QStringLiteral("cars"), QStringLiteral("Расходы по автомобилям") },
    };
    return reports;
}

const TBuiltInReport* FindBuiltInReport(const QString& Name)
{
    for (const TBuiltInReport& r : BuiltInReports())
        if (r.Name == Name)
            return &r;
    return nullptr;
}

QString JobMonthTitle(const QString& JobDate, const TReportDates& Dates)
{
    const QDate date = Dates.Locale.toDate(JobDate, Dates.ShortFormat);
    if (!date.isValid())
        return QStringLiteral("без даты");
    // The report speaks Russian whatever the user's locale: "март 2024".
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.standaloneMonthName(date.month(), QLocale::LongFormat).toLower() + u' '
        + QString::number(date.year());
}

void LoadReport(TrpReport& Report, TrpDBDataset& DataSet, const QString& FileName, const TReportDates& Dates)
{
    const QString name = QStringLiteral("rpDBDataset1");
    DataSet.SetName(name);
    DataSet.SetUserName(name);
    DataSet.SetCloseDataSource(false);
    DataSet.SetBCDToCurrency(false);
    rpLoadTemplateFile(Report, FileName);
    // Another set of that user name elsewhere in the process must not serve
    // this report: the entry is bound to DataSet itself.
    Report.DataSets().Delete(name);
    Report.DataSets().Add(&DataSet);
    Report.OnGetValue = [&DataSet, Dates](const QString& VarName, Variant& Value) {
        if (VarName.compare(QLatin1String("JobMonth"), Qt::CaseInsensitive) == 0)
            Value = Variant(JobMonthTitle(DataSet.GetValue(QStringLiteral("jobdate")).AsString(), Dates));
    };
}

QString ReportRowOrder(TrpReport& Report)
{
    QString order = Report.Variables().Value(QStringLiteral("RowOrder")).trimmed();
    if (order.size() >= 2 && order.startsWith(u'\'') && order.endsWith(u'\''))
        order = order.mid(1, order.size() - 2);
    return order.trimmed();
}

void ApplyRowOrder(TDbTable& Table, TrpReport& Report, const QString& FileName)
{
    const QString order = ReportRowOrder(Report);
    if (order.isEmpty())
        return;
    try {
        Table.SetSort(order);
    } catch (const EPelmoraError& e) {
        throw TrpTemplateError(QStringLiteral("Template \"%1\": its RowOrder '%2' cannot be used (%3)")
                                   .arg(FileName, order, e.Message()));
    }
}

void BuildExpenseReport(TrpReport& Report, TrpDBDataset& DataSet)
{
    LoadReport(Report, DataSet, BuiltInReports().front().File());
}
