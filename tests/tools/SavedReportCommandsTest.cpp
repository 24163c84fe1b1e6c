// pelmora-tool prepare --save, show and find, run as a program: a saved
// report dumps exactly as prepared, find lists the drawn texts that hold a
// text with their page and object, and the exit statuses tell hits, none
// and errors apart.
#include "DbConnection.h"
#include "ExpenseDatabase.h"
#include "expense_log.h"
#include "tool_log.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TResult {
    int Status;
    QString Out, Err;
};

class SavedReportCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    QString MakeLog(int Count, const std::map<int, QString>& Partnames = {}) const
    {
        return MakeToolLog(Dir, Count, Partnames);
    }
    static TResult Run(const QStringList& args)
    {
        const TToolRun run = RunTool(args);
        return { run.Status, run.Text(), run.Err };
    }
};

} // namespace

TEST_F(SavedReportCommandsTest, ShowDumpsASavedReportExactlyAsPrepareDoes)
{
    const QString log = MakeLog(80, { { 79, QStringLiteral("C:\\oil\tfilter") } });
    const QString file = Dir.filePath(QStringLiteral("costs.rpd"));
    const TResult prepared = Run({ QStringLiteral("prepare"), log });
    ASSERT_EQ(prepared.Status, 0) << prepared.Err.toStdString();
    const TResult saved = Run({ QStringLiteral("prepare"), log, QStringLiteral("--save"), file });
    ASSERT_EQ(saved.Status, 0) << saved.Err.toStdString();
    EXPECT_TRUE(saved.Out.isEmpty());
    const TResult shown = Run({ QStringLiteral("show"), file });
    ASSERT_EQ(shown.Status, 0) << shown.Err.toStdString();
    EXPECT_EQ(shown.Out, prepared.Out);
}

// Past a few megabytes the output waits in a temporary file: it still
// comes out whole, in order, for prepare and show alike.
TEST_F(SavedReportCommandsTest, ALongDumpComesOutWholeAndInOrder)
{
    const int rows = 26000;
    const QString log = MakeLog(rows);
    const QString file = Dir.filePath(QStringLiteral("long.rpd"));
    const TResult prepared = Run({ QStringLiteral("prepare"), log });
    ASSERT_EQ(prepared.Status, 0) << prepared.Err.toStdString();
    ASSERT_GT(prepared.Out.toUtf8().size(), 4 << 20);
    const QString page = QStringLiteral("page\t"), partname = QStringLiteral("memo\trpDBDataset1partname\t");
    int pages = 0, row = 0;
    for (const QStringView line : QStringView(prepared.Out).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(page)) {
            ASSERT_EQ(line.mid(page.size()).toInt(), ++pages);
        } else if (line.startsWith(partname)) {
            ASSERT_EQ(line.mid(partname.size()), UserPartName(++row));
        }
    }
    EXPECT_EQ(row, rows);
    ASSERT_EQ(Run({ QStringLiteral("prepare"), log, QStringLiteral("--save"), file }).Status, 0);
    const TResult shown = Run({ QStringLiteral("show"), file });
    ASSERT_EQ(shown.Status, 0) << shown.Err.toStdString();
    EXPECT_TRUE(shown.Out == prepared.Out);
}

TEST_F(SavedReportCommandsTest, FindListsDrawnTextsWithPageAndObject)
{
    const QString log = MakeLog(80, { { 79, QStringLiteral("C:\\oil\tfilter") } });
    const QString file = Dir.filePath(QStringLiteral("costs.rpd"));
    ASSERT_EQ(Run({ QStringLiteral("prepare"), log, QStringLiteral("--save"), file }).Status, 0);

    // Rows 7 (page 1), 70..77 (page 2 holds 37..77): "деталь № 7" in any case.
    TResult r = Run({ QStringLiteral("find"), file, QStringLiteral("деталь № 7") });
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    QStringList expected { QStringLiteral("1\trpDBDataset1partname\tДеталь № 7") };
    for (int n = 70; n <= 77; ++n)
        expected << QStringLiteral("2\trpDBDataset1partname\tДеталь № %1").arg(n);
    expected << QStringLiteral("3\trpDBDataset1partname\tДеталь № 78");
    EXPECT_EQ(r.Out.split(u'\n', Qt::SkipEmptyParts), expected);
    // With --match-case there is none: exit status 1, nothing printed.
    r = Run({ QStringLiteral("find"), file, QStringLiteral("деталь № 7"), QStringLiteral("--match-case") });
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Out.isEmpty());
    // The drawn text is escaped as in the dump (the tab is drawn as it is).
    r = Run({ QStringLiteral("find"), file, QStringLiteral("oil") });
    EXPECT_EQ(r.Out, QStringLiteral("3\trpDBDataset1partname\tC:\\\\oil\\tfilter\n"));
}

TEST_F(SavedReportCommandsTest, BrokenOrMissingFilesAreErrors)
{
    const QString text = Dir.filePath(QStringLiteral("notes.rpd"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text");
    }
    for (const QString& name : { text, Dir.filePath(QStringLiteral("missing.rpd")) }) {
        TResult r = Run({ QStringLiteral("find"), name, QStringLiteral("x") });
        EXPECT_EQ(r.Status, 2);
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_TRUE(r.Err.contains(QStringLiteral("pelmora-tool find: "))) << r.Err.toStdString();
        r = Run({ QStringLiteral("show"), name });
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Out.isEmpty());
    }
    EXPECT_TRUE(Run({ QStringLiteral("show"), text }).Err.contains(QStringLiteral("Invalid file format")));
    EXPECT_EQ(Run({ QStringLiteral("find"), text }).Status, 2);
    EXPECT_EQ(Run({ QStringLiteral("prepare"), MakeLog(1), QStringLiteral("--save") }).Status, 1);
}

TEST_F(SavedReportCommandsTest, FindsUsersTextsAsTheyPrint)
{
    const QString file = Dir.filePath(QStringLiteral("costs.rpd"));
    ASSERT_EQ(Run({ QStringLiteral("prepare"), MakeLog(80), QStringLiteral("--save"), file }).Status, 0);
    // Cars of rows 1..80 cycle through seven names, eleven rows or more each.
    const struct {
        const char* Text;
        bool MatchCase;
        const char* Car;
    } cases[] = {
        { "лада гранта", false, "Лада Гранта" },
        { "ЁЖ > ЁЖ", false, "Ёж > ёж" },
        { "ŠKODA", false, "Škoda Octavia" },
        { "\"Жигули\"", true, "ВАЗ-2107 \"Жигули\"" },
        { "<412>", true, "Москвич <412>" },
        { "& Peugeot", true, "Citroën & Peugeot" },
        { "«Волга» №1", true, "ГАЗ-24 «Волга» №1" },
    };
    for (const auto& c : cases) {
        QStringList args { QStringLiteral("find"), file, QString::fromUtf8(c.Text) };
        if (c.MatchCase)
            args << QStringLiteral("--match-case");
        const TResult r = Run(args);
        EXPECT_EQ(r.Status, 0) << c.Text << r.Err.toStdString();
        const QStringList lines = r.Out.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_GE(lines.size(), 11) << c.Text;
        for (const QString& line : lines)
            EXPECT_EQ(line.section(u'\t', 1), QStringLiteral("rpDBDataset1car\t") + QString::fromUtf8(c.Car))
                << c.Text;
    }
    // Lower case with --match-case finds none.
    EXPECT_EQ(
        Run({ QStringLiteral("find"), file, QStringLiteral("лада"), QStringLiteral("--match-case") }).Status,
        1);
}

TEST_F(SavedReportCommandsTest, AFileOfTheEarlierFormShowsAndIsSearchedAsBefore)
{
    // Saved by the program before memo texts were written once as UTF-8:
    // every text encoded twice. Its dump is the one made then.
    const QString file = QStringLiteral(PELMORA_TEST_DATA_DIR "/earlier-form.rpd");
    QFile dump(QStringLiteral(PELMORA_TEST_DATA_DIR "/earlier-form.dump"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const TResult shown = Run({ QStringLiteral("show"), file });
    ASSERT_EQ(shown.Status, 0) << shown.Err.toStdString();
    EXPECT_EQ(shown.Out, QString::fromUtf8(dump.readAll()));
    for (const char* text : { "Масло", "Лада Гранта", "Работа № 77", "фильтр <масляный>", "& Co", "ё" }) {
        const TResult r = Run({ QStringLiteral("find"), file, QString::fromUtf8(text) });
        EXPECT_EQ(r.Status, 0) << text;
        EXPECT_FALSE(r.Out.isEmpty()) << text;
    }
}
