// The stats command of pelmora-tool. Output, UTF-8, one item per line,
// fields separated by tabs (names escaped as in the report dump):
//
//   period<TAB>PERIOD<TAB>CAR<TAB>ENTRIES<TAB>TOTAL
//       for each period and car with entries, by period ("?" last), then car;
//       PERIOD is YYYY-MM (--by month, the default), YYYY (--by year) or "?"
//       for entries whose job date cannot be read;
//   car<TAB>CAR<TAB>ENTRIES<TAB>TOTAL<TAB>KM<TAB>PER1000
//       per car, by car; KM is the greatest minus the least odometer reading
//       (0 with fewer than two), PER1000 = TOTAL × 1000 / KM with two
//       decimals, "-" when KM is 0.
//
// Invariants: the log is opened read-only; the output is built whole before
// it is written, so a failure never leaves partial lines behind a message.
#include "StatsCommand.h"

#include "ExpenseStatistics.h"
#include "PrepareCommand.h"
#include "ViewOptions.h"

#include <cstdio>

namespace {

const char* const StatsUsage
    = "usage: pelmora-tool stats DATABASE [--car NAME] [--from DATE --to DATE] [--by month|year]\n";

void Write(FILE* out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

struct TStatsArgs {
    QString Database;
    std::optional<QString> Car, From, To, By;
};

TStatsArgs ParseStatsArgs(const QStringList& args)
{
    TStatsArgs a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        std::optional<QString>* slot = arg == QLatin1String("--car") ? &a.Car
            : arg == QLatin1String("--from")                         ? &a.From
            : arg == QLatin1String("--to")                           ? &a.To
            : arg == QLatin1String("--by")                           ? &a.By
                                                                     : nullptr;
        if (slot) {
            if (*slot)
                throw EUsage { QStringLiteral("%1 given twice").arg(arg) };
            if (i + 1 >= args.size())
                throw EUsage { QStringLiteral("%1 needs a value").arg(arg) };
            *slot = args[++i];
        } else if (arg.startsWith(QLatin1String("--"))) {
            throw EUsage { QStringLiteral("unknown option '%1'").arg(arg) };
        } else if (a.Database.isNull()) {
            a.Database = arg;
        } else {
            throw EUsage { QStringLiteral("unexpected argument '%1'").arg(arg) };
        }
    }
    if (a.Database.isEmpty())
        throw EUsage { QStringLiteral("no database file given") };
    if (a.From.has_value() != a.To.has_value())
        throw EUsage { QStringLiteral("--from and --to must be given together") };
    if (a.By && *a.By != QLatin1String("month") && *a.By != QLatin1String("year"))
        throw EUsage { QStringLiteral("--by takes month or year, not '%1'").arg(*a.By) };
    return a;
}

TStatFilter MakeFilter(const TStatsArgs& a, const QLocale& locale, const QString& format)
{
    TStatFilter filter;
    filter.Car = a.Car;
    if (a.From) {
        filter.From = ReadDate(*a.From, locale, format);
        filter.To = ReadDate(*a.To, locale, format);
        if (*filter.To < *filter.From)
            throw EUsage { QStringLiteral("the date range is invalid: --to is before --from") };
    }
    if (a.By == QLatin1String("year"))
        filter.By = TStatGrouping::Year;
    return filter;
}

QString StatsLines(const TExpenseStatistics& s)
{
    QString out;
    for (const TPeriodCarTotal& p : s.Periods)
        out += QStringLiteral("period\t%1\t%2\t%3\t%4\n")
                   .arg(p.Period.Text(), DumpEscaped(p.Car))
                   .arg(p.Entries)
                   .arg(p.Total);
    for (const TCarSummary& c : s.Cars)
        out += QStringLiteral("car\t%1\t%2\t%3\t%4\t%5\n")
                   .arg(DumpEscaped(c.Car))
                   .arg(c.Entries)
                   .arg(c.Total)
                   .arg(c.Km)
                   .arg(Per1000Text(c.Total, c.Km));
    return out;
}

} // namespace

int RunStatsCommand(const QStringList& args)
{
    try {
        const TStatsArgs a = ParseStatsArgs(args);
        const QLocale locale = QLocale::system();
        const QString format = locale.dateFormat(QLocale::ShortFormat);
        const TStatFilter filter = MakeFilter(a, locale, format);
        const auto entries = ReadStatEntries(a.Database, locale, format);
        Write(stdout, StatsLines(ComputeStatistics(entries, filter)));
        std::fflush(stdout);
        return 0;
    } catch (const EUsage& usage) {
        Write(stderr, QStringLiteral("pelmora-tool stats: %1\n").arg(usage.Message));
        std::fputs(StatsUsage, stderr);
    } catch (const std::exception& error) {
        Write(stderr, QStringLiteral("pelmora-tool stats: %1\n").arg(QString::fromUtf8(error.what())));
    }
    return 1;
}
