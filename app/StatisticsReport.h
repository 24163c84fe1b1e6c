// The statistics report: what the statistics window shows, printed through
// the report engine from a stored template (the choice, the chart, the
// table per car and the ten dearest parts or works), so it previews, prints
// and exports like the expense report.
#pragma once

#include "ExpenseStatistics.h"
#include "rpClass.h"
#include "rpDBSet.h"

#include <QImage>

struct TServices;

class TStatisticsReport {
public:
    // Loads the template and binds it to a copy of Statistics. Choice is the
    // line under the title (which cars, which period); Chart goes into the
    // picture under it. Throws EPelmoraError when the template cannot be read.
    TStatisticsReport(const TExpenseStatistics& Statistics, const QString& Choice, const QImage& Chart);
    TrpReport& Report() { return FReport; }

private:
    void BindDataSets();

    TExpenseStatistics FStatistics;
    QString FChoice;
    // The data sets go after the report that reads them.
    TrpUserDataSet FInfo, FCars, FParts;
    TrpReport FReport;
};

// "Все автомобили, весь журнал, по месяцам" and the like.
QString StatisticsChoiceText(const TStatFilter& Filter, const QString& AllCarsText, const QLocale& Locale,
    const QString& ShortDateFormat);

// Prepares the report and shows it in the preview window.
void PrintStatisticsReport(const TExpenseStatistics& Statistics, const TStatFilter& Filter,
    const QImage& Chart, TServices& Services);
