// Statistics of the expense log: one pass over the entries that pass the
// filter adds them up per (period, car), per car and per part; the small
// results are sorted afterwards.
// Invariants: every sum is 64-bit, so no total wraps; an entry counts in
// exactly one period (its month or year, or "?"); a date range never lets
// an entry without a date through; kilometres only come from entries that
// have a reading.
#include "ExpenseStatistics.h"

#include "DbConnection.h"
#include "ExpenseDatabase.h"
#include "ExpenseQuery.h"

#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Beyond this many periods the chart keeps only those with entries.
constexpr qint64 MaxAxisPeriods = 1200;

TStatPeriod PeriodOf(const QDate& Date, TStatGrouping By)
{
    if (!Date.isValid())
        return {};
    return { true, Date.year(), By == TStatGrouping::Month ? Date.month() : 0 };
}

// Months from the month of A to the month of B, both counted.
qint64 MonthSpan(const QDate& A, const QDate& B)
{
    return (qint64(B.year()) - A.year()) * 12 + (B.month() - A.month()) + 1;
}

TStatPeriod NextPeriod(TStatPeriod P)
{
    if (P.Month == 0)
        ++P.Year;
    else if (++P.Month > 12) {
        P.Month = 1;
        ++P.Year;
    }
    return P;
}

// Numerator / Denominator with two decimals, halves away from zero. 128
// bits hold any 64-bit total times 100,000 exactly.
QString HundredthsText(__int128 Numerator, qint64 Denominator)
{
    __int128 n = Numerator * 100;
    __int128 d = Denominator;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    if (negative)
        n = -n;
    const __int128 hundredths = (n * 2 + d) / (d * 2);
    const int cents = int(hundredths % 100);
    __int128 whole = hundredths / 100;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    if (negative && hundredths != 0)
        digits.prepend(QLatin1Char('-'));
    return digits + QLatin1Char('.') + QString::number(cents).rightJustified(2, QLatin1Char('0'));
}

struct TCarAccumulator {
    TCarSummary Summary;
    std::optional<qint64> Least, Greatest;
};

// Names are grouped by their exact text. A plain FNV-1a over the UTF-16
// units hashes the short names of a log faster than QHash's seeded hash,
// which matters with one distinct part name per entry.
struct TNameHash {
    size_t operator()(const QString& Name) const noexcept
    {
        quint64 h = 14695981039346656037ull;
        for (const QChar c : Name)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return size_t(h);
    }
};
using TNameIndex = std::unordered_map<QString, int, TNameHash>;

// The same hash over the UTF-8 bytes of a column, looked up without copying them.
struct TBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view Bytes) const noexcept
    {
        quint64 h = 14695981039346656037ull;
        for (const char c : Bytes)
            h = (h ^ quint8(c)) * 1099511628211ull;
        return size_t(h);
    }
};
template <class T> using TBytesMap = std::unordered_map<std::string, T, TBytesHash, std::equal_to<>>;

// What Make made of these bytes before, or Make's result, remembered.
template <class T, class F> const T& Remembered(TBytesMap<T>& Map, QByteArrayView Bytes, F Make)
{
    const std::string_view key(Bytes.data(), size_t(Bytes.size()));
    auto at = Map.find(key);
    if (at == Map.end())
        at = Map.emplace(std::string(key), Make(Bytes)).first;
    return at->second;
}

// The position of Name's item in Items, appending Make() for a new name.
template <class T, class F> int IndexOf(TNameIndex& Index, const QString& Name, std::vector<T>& Items, F Make)
{
    const auto [at, added] = Index.try_emplace(Name, int(Items.size()));
    if (added)
        Items.push_back(Make());
    return at->second;
}

} // namespace

QString TStatPeriod::Text() const
{
    if (!Dated)
        return QStringLiteral("?");
    if (Month == 0)
        return QString::asprintf("%04d", Year);
    return QString::asprintf("%04d-%02d", Year, Month);
}

bool CodePointLess(const QString& A, const QString& B)
{
    // UTF-16 order differs from code point order only where a surrogate
    // meets a unit from U+E000 up; moving the surrogates above those units
    // restores code point order without decoding.
    auto rank = [](char16_t u) { return u >= 0xE000 ? u - 0x800 : (u >= 0xD800 ? u + 0x2000 : u); };
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = A[i].unicode(), b = B[i].unicode();
        if (a != b)
            return rank(a) < rank(b);
    }
    return A.size() < B.size();
}

std::vector<TStatEntry> ReadStatEntries(
    const QString& DatabaseFile, const QLocale& Locale, const QString& ShortDateFormat)
{
    TDbConnection connection;
    connection.Open(DatabaseFile, TDbOpenMode::ReadOnly);
    auto rows = connection.Prepare(
        QStringLiteral("SELECT car, partname, jobdate, mileage, price FROM %1 ORDER BY id")
            .arg(ExpenseTableName));
    // The same reading of a job date as the date filter's, asked once per
    // distinct text; car names are decoded once and then shared.
    const TFieldKeyFunction dateKey = JobDateKey(Locale, ShortDateFormat);
    TBytesMap<QDate> dates;
    TBytesMap<QString> cars;
    std::vector<TStatEntry> entries;
    while (rows->Step()) {
        TStatEntry e;
        e.Car = Remembered(
            cars, rows->ColumnUtf8(0), [](QByteArrayView bytes) { return QString::fromUtf8(bytes); });
        e.Part = rows->ColumnText(1);
        if (!rows->ColumnIsNull(2) && !rows->ColumnIsInteger(2))
            e.Date = Remembered(dates, rows->ColumnUtf8(2), [&](QByteArrayView bytes) {
                const TDbValue key = dateKey(TDbValue::Text(QString::fromUtf8(bytes)));
                return key.IsInteger() ? QDate::fromJulianDay(key.AsInteger()) : QDate();
            });
        if (!rows->ColumnIsNull(3))
            e.Mileage = rows->ColumnInteger(3);
        e.Price = rows->ColumnIsNull(4) ? 0 : rows->ColumnInteger(4);
        entries.push_back(std::move(e));
    }
    return entries;
}

TExpenseStatistics ComputeStatistics(const std::vector<TStatEntry>& Entries, const TStatFilter& Filter)
{
    // A log has few cars and periods but may have as many parts as entries:
    // cars are numbered once, (period, car) pairs keyed by a number, and only
    // the ten dearest parts are ever sorted.
    TNameIndex carIndex;
    std::vector<TCarAccumulator> cars;
    QHash<qint64, TPeriodCarTotal> periods;
    TNameIndex partIndex;
    std::vector<TPartTotal> parts;
    partIndex.reserve(Entries.size());
    QDate first, last;
    int car = -1;
    for (const TStatEntry& e : Entries) {
        if (Filter.Car && e.Car != *Filter.Car)
            continue;
        if (Filter.From && (!e.Date.isValid() || e.Date < *Filter.From || e.Date > *Filter.To))
            continue;
        // Entries of one car often follow each other; the last car is checked first.
        if (car < 0 || cars[size_t(car)].Summary.Car != e.Car)
            car = IndexOf(carIndex, e.Car, cars, [&] { return TCarAccumulator { { e.Car }, {}, {} }; });
        TCarAccumulator& c = cars[size_t(car)];
        ++c.Summary.Entries;
        c.Summary.Total += e.Price;
        if (e.Date.isValid()) {
            c.Summary.DatedTotal += e.Price;
            first = first.isValid() ? std::min(first, e.Date) : e.Date;
            last = last.isValid() ? std::max(last, e.Date) : e.Date;
        } else {
            ++c.Summary.Undated;
        }
        if (e.Mileage) {
            c.Least = c.Least ? std::min(*c.Least, *e.Mileage) : *e.Mileage;
            c.Greatest = c.Greatest ? std::max(*c.Greatest, *e.Mileage) : *e.Mileage;
        }

        const TStatPeriod period = PeriodOf(e.Date, Filter.By);
        // Undated entries share the key of year 0, which no readable date has.
        const qint64 periodKey = period.Dated ? qint64(period.Year) * 13 + period.Month : 0;
        TPeriodCarTotal& p = periods[periodKey * (qint64(1) << 32) + car];
        if (p.Entries == 0) {
            p.Period = period;
            p.Car = e.Car;
        }
        ++p.Entries;
        p.Total += e.Price;

        TPartTotal& part
            = parts[size_t(IndexOf(partIndex, e.Part, parts, [&] { return TPartTotal { e.Part }; }))];
        ++part.Entries;
        part.Total += e.Price;
    }

    TExpenseStatistics s;
    for (TPeriodCarTotal& total : periods)
        s.Periods.push_back(std::move(total));
    std::sort(s.Periods.begin(), s.Periods.end(), [](const auto& a, const auto& b) {
        return a.Period != b.Period ? a.Period < b.Period : CodePointLess(a.Car, b.Car);
    });
    for (TCarAccumulator& c : cars) {
        if (c.Least && c.Greatest)
            c.Summary.Km = *c.Greatest - *c.Least;
        s.Cars.push_back(std::move(c.Summary));
    }
    std::sort(s.Cars.begin(), s.Cars.end(),
        [](const auto& a, const auto& b) { return CodePointLess(a.Car, b.Car); });
    const size_t top = std::min<size_t>(parts.size(), 10);
    std::partial_sort(
        parts.begin(), parts.begin() + ptrdiff_t(top), parts.end(), [](const auto& a, const auto& b) {
            return a.Total != b.Total ? a.Total > b.Total : CodePointLess(a.Part, b.Part);
        });
    s.TopParts.assign(
        std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.begin() + ptrdiff_t(top)));

    if (Filter.From) {
        first = *Filter.From;
        last = *Filter.To;
    }
    if (first.isValid()) {
        s.Months = std::max<qint64>(0, MonthSpan(first, last)); // 0 for a period that ends before it starts
        const qint64 span
            = Filter.By == TStatGrouping::Month ? s.Months : qint64(last.year()) - first.year() + 1;
        if (span <= MaxAxisPeriods) {
            const TStatPeriod end = PeriodOf(last, Filter.By);
            for (TStatPeriod p = PeriodOf(first, Filter.By); p <= end; p = NextPeriod(p))
                s.Axis.push_back(p);
        } else {
            for (const TPeriodCarTotal& p : s.Periods)
                if (p.Period.Dated && (s.Axis.empty() || s.Axis.back() != p.Period))
                    s.Axis.push_back(p.Period);
        }
    }
    return s;
}

QString Per1000Text(qint64 Total, qint64 Km)
{
    return Km == 0 ? QStringLiteral("-") : HundredthsText(__int128(Total) * 1000, Km);
}

QString PerMonthText(qint64 Total, qint64 Months)
{
    return Months == 0 ? QStringLiteral("-") : HundredthsText(Total, Months);
}

QStringList CarRowTexts(const TCarSummary& Car, qint64 Months)
{
    return { Car.Car, QString::number(Car.Entries), QString::number(Car.Undated), QString::number(Car.Total),
        QString::number(Car.Km), Per1000Text(Car.Total, Car.Km), PerMonthText(Car.DatedTotal, Months) };
}

QStringList PartRowTexts(const TPartTotal& Part)
{
    return { Part.Part, QString::number(Part.Entries), QString::number(Part.Total) };
}
