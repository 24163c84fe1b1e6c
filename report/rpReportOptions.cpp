// The report's option records: the report information dated on creation.
#include "rpReportOptions.h"

#include "rpClass.h"

#include <QDateTime>

TrpReportOptions::TrpReportOptions()
{
    // Day count from 30 December 1899.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const double days = double(epoch.msecsTo(now)) / 86400000.0;
    SetCreateDate(days);
    SetLastChange(days);
}
