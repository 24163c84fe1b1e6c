// pelmora-tool stats, run as a program on the small log with known figures:
// the lines exactly (periods, cars, kilometres, cost per 1,000 km, totals
// beyond 2^31, Unicode order of car names), the filters, and the failures
// that end with a message and exit status 1.
#include "stats_log.h"
#include "tool_log.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TResult {
    int Status;
    QString Out, Err;
};

class StatsCommandTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    const QString Log = MakeStatsLog(Dir);

    static TResult Run(const QStringList& args)
    {
        const TToolRun run = RunTool(QStringList { QStringLiteral("stats") } + args);
        return { run.Status, run.Text(), run.Err };
    }
};

// The tool's output for lines of fields: tabs between, a line feed after each.
QString Lines(const std::vector<QStringList>& Rows)
{
    QString out;
    for (const QStringList& fields : Rows)
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

} // namespace

TEST_F(StatsCommandTest, PrintsPeriodsThenCarsExactly)
{
    const QString niva = StatsNiva, volga = StatsVolga;
    const QString datedMonths = Lines({
        { "period", "2024-01", niva, "2", "2000001500" },
        { "period", "2024-02", volga, "1", "700" },
        { "period", "2024-04", niva, "1", "2000000000" },
        { "period", "2025-01", volga, "1", "2" },
        { "period", "2025-12", volga, "1", "2" },
    });
    const QString undated = Lines({ { "period", "?", niva, "1", "500" } });
    const QString cars = Lines({
        { "car", niva, "4", "4000002000", "2000", "2000001000.00" },
        { "car", volga, "3", "704", "3", "234666.67" },
    });
    const struct {
        const char* name;
        QStringList args;
        QString expected;
    } cases[] = {
        // Empty months print nothing; the unreadable date goes to "?" last;
        // the Niva's 4,000,002,000 is past 2^31; the Volga's entry without a
        // reading leaves 50003 - 50000 = 3 km, so 704 × 1000 / 3 rounds up.
        { "by month", {}, datedMonths + undated + cars },
        { "by year, two cars in one year", { "--by", "year" },
            Lines({
                { "period", "2024", niva, "3", "4000001500" },
                { "period", "2024", volga, "1", "700" },
                { "period", "2025", volga, "2", "4" },
            }) + undated
                + cars },
        // A date range leaves out the entry whose date cannot be read.
        { "date range", { "--from", "01.01.2024", "--to", "31.12.2025" },
            datedMonths
                + Lines({
                    { "car", niva, "3", "4000001500", "2000", "2000000750.00" },
                    { "car", volga, "3", "704", "3", "234666.67" },
                }) },
        // Car and range together; one entry without a reading gives 0 km.
        { "car and range", { "--car", volga, "--from", "01.02.2024", "--to", "31.12.2024", "--by", "month" },
            Lines({ { "period", "2024-02", volga, "1", "700" }, { "car", volga, "1", "700", "0", "-" } }) },
        { "range bounds are inclusive", { "--from", "20.01.2024", "--to", "28.02.2024" },
            Lines({
                { "period", "2024-01", niva, "1", "2000000000" },
                { "period", "2024-02", volga, "1", "700" },
                { "car", niva, "1", "2000000000", "0", "-" },
                { "car", volga, "1", "700", "0", "-" },
            }) },
        { "a car without entries prints nothing", { "--car", "Нива" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TResult r = Run(QStringList { Log } + c.args);
        EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(r.Out, c.expected);
    }
}

TEST_F(StatsCommandTest, FailuresGiveAMessageAndStatusOne)
{
    const QString notDatabase = Dir.filePath("notes.mdb");
    ASSERT_TRUE(WriteNotADatabase(notDatabase));
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        { "no database", {}, "no database file given" },
        { "missing file", { Dir.filePath("missing.mdb") }, "Could not find file" },
        { "not a database", { notDatabase }, "is not a database file" },
        { "unknown option", { Log, "--sort", "price" }, "unknown option '--sort'" },
        { "from without to", { Log, "--from", "01.01.2024" }, "--from and --to must be given together" },
        { "unreadable date", { Log, "--from", "2024-01-01", "--to", "02.01.2024" }, "not a date" },
        { "no such day", { Log, "--from", "30.02.2024", "--to", "02.03.2024" }, "not a date" },
        { "end before start", { Log, "--from", "02.01.2024", "--to", "01.01.2024" },
            "--to is before --from" },
        { "unknown grouping", { Log, "--by", "week" }, "--by takes month or year" },
        { "value missing", { Log, "--car" }, "--car needs a value" },
        { "given twice", { Log, "--by", "year", "--by", "month" }, "--by given twice" },
        { "two databases", { Log, Log }, "unexpected argument" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TResult r = Run(c.args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.message))) << r.Err.toStdString();
    }
}
