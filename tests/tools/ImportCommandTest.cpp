// pelmora-tool import, run as a program on the earlier program's Access log:
// the rows carried over, the refusals that must leave no NEW behind, and
// list and prepare pointing at the import when given such a file.
#include "jet_log.h"
#include "tool_log.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TRun {
    int Status;
    QString Out, Err;
};

// The tool under the machine's own locale.
TRun Tool(const QStringList& args)
{
    const TToolRun r = RunTool(args, ToolLocale(QString()));
    return { r.Status, r.Text(), r.Err };
}

} // namespace

class ImportCommandTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString File(const QString& name) const { return Dir.filePath(name); }
    QString Old(const QByteArray& bytes = ReadAll(JetLogFixture())) const
    {
        WriteAll(File(QStringLiteral("Старый журнал.mdb")), bytes);
        return File(QStringLiteral("Старый журнал.mdb"));
    }
};

TEST_F(ImportCommandTest, CarriesEveryRowAndSaysHowMany)
{
    const QString old = Old(), log = File(QStringLiteral("Новый журнал.mdb"));
    const TRun r = Tool({ QStringLiteral("import"), old, log });
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, QStringLiteral("283 rows imported into %1\n").arg(log));
    EXPECT_EQ(LogRows(log), ExpectedJetRows());
    EXPECT_EQ(ReadAll(old), ReadAll(JetLogFixture()));

    // The new log is an ordinary log now: list reads it.
    const TRun list = Tool({ QStringLiteral("list"), log, QStringLiteral("--total") });
    EXPECT_EQ(list.Status, 0) << list.Err.toStdString();
}

// Every failure: exit status 1, a message on standard error, nothing on
// standard output, no NEW and nothing else new in the folder.
TEST_F(ImportCommandTest, FailuresExitWithOneAndLeaveNoNewFile)
{
    const struct {
        const char* name;
        QByteArray oldBytes;
        QStringList extraArgs;
        const char* message;
    } cases[] = {
        { "not_jet", QByteArray("id;car\n1;Лада\n"), {}, "не удалось прочитать как базу данных Access" },
        { "cut_in_rows", ReadAll(JetLogFixture()).left(122880), {}, "повреждён" },
        { "no_table1", PatchedJetLog(QStringLiteral("Table1"), QStringLiteral("Tablo1")), {},
            "нет таблицы Table1" },
        { "third_argument", ReadAll(JetLogFixture()), { QStringLiteral("extra") },
            "usage: pelmora-tool import OLD.mdb NEW.mdb" },
    };
    for (const auto& c : cases) {
        const QString old = Old(c.oldBytes);
        const QStringList before = FilesIn(Dir.path());
        const TRun r = Tool(
            QStringList { QStringLiteral("import"), old, File(QStringLiteral("new.mdb")) } + c.extraArgs);
        EXPECT_EQ(r.Status, 1) << c.name;
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.message))) << c.name << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Out.isEmpty()) << c.name;
        EXPECT_EQ(FilesIn(Dir.path()), before) << c.name;
    }
}

TEST_F(ImportCommandTest, NeverWritesOverAnExistingNew)
{
    const QString taken = File(QStringLiteral("new.mdb"));
    WriteAll(taken, "not mine to lose");
    const TRun r = Tool({ QStringLiteral("import"), Old(), taken });
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("уже существует"))) << r.Err.toStdString();
    EXPECT_EQ(ReadAll(taken), QByteArray("not mine to lose"));
}

TEST_F(ImportCommandTest, ListAndPrepareSayTheFileMustBeImportedFirst)
{
    const QString old = Old();
    for (const char* command : { "list", "prepare" }) {
        const TRun r = Tool({ QString::fromLatin1(command), old });
        EXPECT_EQ(r.Status, 1) << command;
        EXPECT_TRUE(r.Err.contains(
            QStringLiteral("must be imported first: pelmora-tool import '%1' NEW.mdb").arg(old)))
            << command << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Out.isEmpty()) << command;
    }
    EXPECT_EQ(ReadAll(old), ReadAll(JetLogFixture()));
}
