// Where the money goes: totals of the expense log per period and car, per
// car (entries, kilometres, cost per 1,000 km, average per month) and per
// part or work. The statistics window and pelmora-tool stats both count
// through here, so they always agree. Totals are 64-bit: a log may hold more
// than 2^31 in all even though each price is a 32-bit number.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <compare>
#include <optional>
#include <vector>

// One expense as the statistics see it.
struct TStatEntry {
    QString Car;
    QString Part;
    QDate Date; // invalid: the job date text cannot be read as a date
    std::optional<qint64> Mileage; // none: no odometer reading
    qint64 Price = 0; // an empty price counts as 0
};

enum class TStatGrouping { Month, Year };

// Which entries count and how they are grouped. From and To are given
// together or not at all; a date range leaves out entries without a date.
struct TStatFilter {
    std::optional<QString> Car;
    std::optional<QDate> From, To;
    TStatGrouping By = TStatGrouping::Month;
};

// A month or a year of the chart and the tool's lines, or the entries
// without a date ("?"), which order after every dated period.
struct TStatPeriod {
    bool Dated = false;
    int Year = 0;
    int Month = 0; // 1..12 by month, 0 by year

    // "YYYY-MM", "YYYY" or "?".
    QString Text() const;
    auto operator<=>(const TStatPeriod& Other) const
    {
        if (Dated != Other.Dated)
            return Dated ? std::strong_ordering::less : std::strong_ordering::greater;
        if (Year != Other.Year)
            return Year <=> Other.Year;
        return Month <=> Other.Month;
    }
    bool operator==(const TStatPeriod&) const = default;
};

struct TPeriodCarTotal {
    TStatPeriod Period;
    QString Car;
    qint64 Entries = 0;
    qint64 Total = 0;
};

struct TCarSummary {
    QString Car;
    qint64 Entries = 0;
    qint64 Undated = 0; // entries among Entries whose date cannot be read
    qint64 Total = 0;
    qint64 DatedTotal = 0; // the part of Total that the chart shows
    qint64 Km = 0; // greatest minus least reading; 0 with fewer than two
};

struct TPartTotal {
    QString Part;
    qint64 Entries = 0;
    qint64 Total = 0;
};

struct TExpenseStatistics {
    // Periods and cars that have entries: by period (undated last), then car.
    std::vector<TPeriodCarTotal> Periods;
    // By car.
    std::vector<TCarSummary> Cars;
    // The ten parts or works with the highest totals, highest first (equal
    // totals by name), grouped by their exact text.
    std::vector<TPartTotal> TopParts;
    // The chart's categories: every period from the first to the last (of
    // the date range when one is given, else of the dated entries), empty
    // ones included; only the periods with entries when that span would be
    // too long to draw.
    std::vector<TStatPeriod> Axis;
    // Calendar months of the same span (0 without dated entries or range).
    qint64 Months = 0;
};

// Plain Unicode order (code points, as `sort` orders UTF-8 in the C locale).
bool CodePointLess(const QString& A, const QString& B);

// Reads every entry of the expense log in the file (read-only, in id
// order); job dates are read as the filters read them, in the given short
// date format. Throws the database layer's error for a missing or broken file.
std::vector<TStatEntry> ReadStatEntries(
    const QString& DatabaseFile, const QLocale& Locale, const QString& ShortDateFormat);

TExpenseStatistics ComputeStatistics(const std::vector<TStatEntry>& Entries, const TStatFilter& Filter);

// TOTAL × 1000 / KM with two decimals and "." (halves away from zero), or
// "-" when Km is 0.
QString Per1000Text(qint64 Total, qint64 Km);
// Total / Months with two decimals and ".", or "-" when Months is 0.
QString PerMonthText(qint64 Total, qint64 Months);

// A car's row as the window and the report show it: car, entries, entries
// without a date, total, kilometres, cost per 1,000 km, average per month
// over Months.
QStringList CarRowTexts(const TCarSummary& Car, qint64 Months);
// A part's row: part or work, entries, total.
QStringList PartRowTexts(const TPartTotal& Part);
