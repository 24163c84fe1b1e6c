// Carrying the earlier program's Access log into a new log: every live row
// field by field, the new log as the table layer uses it, and the files
// that must be refused with the old file untouched and nothing left behind.
#include "DbTable.h"
#include "ExpenseDatabase.h"
#include "ExpenseLogImport.h"
#include "JetExpenseLog.h"
#include "jet_log.h"
#include "refused_writes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class JetImportTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString File(const QString& name) const { return Dir.filePath(name); }

    QString CopyOfFixture(const QByteArray& bytes = ReadAll(JetLogFixture())) const
    {
        const QString path = File(QStringLiteral("old.mdb"));
        WriteAll(path, bytes);
        return path;
    }
};

TEST_F(JetImportTest, CarriesEveryLiveRowFieldByFieldAndLeavesTheOldFileAsItWas)
{
    const QString old = CopyOfFixture();
    const QByteArray before = ReadAll(old);
    ASSERT_TRUE(IsJetDatabaseFile(old));

    const TImportResult result = ImportJetExpenseLog(old, File(QStringLiteral("new.mdb")));

    const std::vector<TExpectedRow> expected = ExpectedJetRows();
    ASSERT_EQ(expected.size(), 283u);
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.Rows, 283);
    const std::vector<TExpectedRow> rows = LogRows(File(QStringLiteral("new.mdb")));
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i;
    EXPECT_EQ(ReadAll(old), before);
    EXPECT_EQ(FilesIn(Dir.path()), QStringList({ "new.mdb", "old.mdb" }));
}

TEST_F(JetImportTest, NewLogKeepsGoingAfterTheHighestOldId)
{
    const QString log = File(QStringLiteral("new.mdb"));
    ImportJetExpenseLog(CopyOfFixture(), log);
    const qint64 lastId = ExpectedJetRows().back()[0].AsInteger();

    TDbTable table;
    table.SetDatabaseFile(log);
    table.SetTableName(ExpenseTableName);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 283);
    table.Last();
    table.Insert();
    table.SetText(QStringLiteral("car"), QStringLiteral("Лада"));
    table.Post();
    EXPECT_EQ(table.AsString(QStringLiteral("id")).toLongLong(), lastId + 1);
}

// The fixture has no line break or double quote in a text; a patched copy
// has them, and the import carries them over exactly.
TEST_F(JetImportTest, TextsWithLineBreaksAndQuotesComeThroughExactly)
{
    const QString from = QStringLiteral("O'Brien's van"), to = QStringLiteral("O\"Brien's\nvan");
    const QString old = CopyOfFixture(PatchedJetLog(from, to));

    ImportJetExpenseLog(old, File(QStringLiteral("new.mdb")));

    std::vector<TExpectedRow> expected = ExpectedJetRows();
    int patched = 0;
    for (TExpectedRow& row : expected)
        if (row[1] == TDbValue::Text(from)) {
            row[1] = TDbValue::Text(to);
            ++patched;
        }
    ASSERT_GT(patched, 0);
    EXPECT_EQ(LogRows(File(QStringLiteral("new.mdb"))), expected);
}

TEST_F(JetImportTest, ProposesTheNewLogBesideTheOldOne)
{
    const struct {
        const char* old;
        const char* proposed;
    } cases[] = {
        { "/home/u/Расходы.mdb", "/home/u/Расходы (Pelmora).mdb" },
        { "/home/u/OLD.MDB", "/home/u/OLD (Pelmora).mdb" }, // the extension in any case
        { "/home/u/log", "/home/u/log (Pelmora).mdb" },
        { "/home/u/log.mdb.bak", "/home/u/log.mdb.bak (Pelmora).mdb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedImportFileName(QString::fromUtf8(c.old)), QString::fromUtf8(c.proposed)) << c.old;
}

// Files that must be refused: the message says why, the old file keeps
// every byte and no new file (nor any hidden part of one) appears.
struct TRefusedCase {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* message; // a part of the message
};

class JetImportRefusedTest : public JetImportTest, public ::testing::WithParamInterface<TRefusedCase> { };

TEST_P(JetImportRefusedTest, SaysWhyAndChangesNothing)
{
    const QString old = CopyOfFixture(GetParam().bytes());
    const QByteArray before = ReadAll(old);
    try {
        ImportJetExpenseLog(old, File(QStringLiteral("new.mdb")));
        ADD_FAILURE() << "imported";
    } catch (const EPelmoraError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().message))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(old)) << "names the file";
    }
    EXPECT_EQ(ReadAll(old), before);
    EXPECT_EQ(FilesIn(Dir.path()), QStringList { "old.mdb" });
}

QByteArray Fixture()
{
    return ReadAll(JetLogFixture());
}

// The Jet 4 table definition holds 25-byte column entries (the type first)
// right before the column names, which begin with "id".
QByteArray WithColumnType(int column, char type)
{
    QByteArray bytes = Fixture();
    const qsizetype names = bytes.indexOf(QByteArray("\x04\x00", 2) + Utf16(QStringLiteral("id")));
    EXPECT_GT(names, 0);
    bytes[names - 25 * (7 - column)] = type;
    return bytes;
}

const unsigned char SqliteHead[] = "SQLite format 3";

INSTANTIATE_TEST_SUITE_P(BadFiles, JetImportRefusedTest,
    ::testing::Values(
        TRefusedCase { "empty", [] { return QByteArray(); }, "не удалось прочитать как базу данных Access" },
        TRefusedCase { "text", [] { return QByteArray("car;price\nЛада;100\n"); },
            "не удалось прочитать как базу данных Access" },
        TRefusedCase { "sqlite_log",
            [] { return QByteArray(reinterpret_cast<const char*>(SqliteHead), 16) + QByteArray(4080, '\0'); },
            "не удалось прочитать как базу данных Access" },
        // Cut in the middle of a page, and cut before the table's definition.
        TRefusedCase { "cut_mid_page", [] { return Fixture().left(140000); },
            "не удалось прочитать как базу данных Access" },
        TRefusedCase { "cut_before_table", [] { return Fixture().left(40960); },
            "не удалось прочитать как базу данных Access" },
        // Cut at a page boundary inside the data: libmdb would simply stop early.
        TRefusedCase { "cut_in_rows", [] { return Fixture().left(122880); }, "повреждён: из 283 записей" },
        TRefusedCase { "zeroed_header", [] { return QByteArray(4096, '\0') + Fixture().mid(4096); },
            "не удалось прочитать как базу данных Access" },
        TRefusedCase { "no_table1",
            [] { return PatchedJetLog(QStringLiteral("Table1"), QStringLiteral("Tablo1")); },
            "нет таблицы Table1" },
        TRefusedCase { "renamed_column",
            [] { return PatchedJetLog(QStringLiteral("price"), QStringLiteral("prize")); },
            "лишний столбец «prize»; нет столбца «price»" },
        TRefusedCase { "memo_descr", [] { return WithColumnType(5, 0x0c); }, "столбец «descr» не текстовый" },
        TRefusedCase {
            "short_mileage", [] { return WithColumnType(4, 0x03); }, "столбец «mileage» не целочисленный" }),
    [](const ::testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.name); });

TEST_F(JetImportTest, RefusesToWriteOverAnExistingFile)
{
    const QString taken = File(QStringLiteral("new.mdb"));
    WriteAll(taken, "мои данные");
    EXPECT_THROW(ImportJetExpenseLog(CopyOfFixture(), taken), EPelmoraError);
    EXPECT_EQ(ReadAll(taken), QByteArray("мои данные"));
    EXPECT_EQ(FilesIn(Dir.path()), QStringList({ "new.mdb", "old.mdb" }));
}

TEST_F(JetImportTest, CancelHalfWayLeavesNoNewFile)
{
    std::vector<int> seen;
    const TImportResult result
        = ImportJetExpenseLog(CopyOfFixture(), File(QStringLiteral("new.mdb")), [&seen](int done, int total) {
              seen.push_back(done);
              EXPECT_EQ(total, 283);
              return done < total / 2;
          });
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Rows, 0);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GE(seen.back(), 283 / 2) << "rows were written before the cancel";
    EXPECT_EQ(FilesIn(Dir.path()), QStringList { "old.mdb" });
}

TEST_F(JetImportTest, AFolderThatCannotBeWrittenIsAClearFailure)
{
    const QString old = CopyOfFixture();
    const QString locked = File(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ShareFolder(Dir.path(), { QStringLiteral("old.mdb") });
    ShareFolder(locked);
    {
        TWritesRefused refused(locked);
        try {
            ImportJetExpenseLog(old, locked + QStringLiteral("/new.mdb"));
            ADD_FAILURE() << "imported";
        } catch (const EPelmoraError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Не удалось создать новую базу")))
                << e.Message().toStdString();
        }
    }
    EXPECT_TRUE(FilesIn(locked).isEmpty());
}
