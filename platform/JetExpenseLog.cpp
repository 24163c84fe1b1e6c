// Reading the earlier program's expense log through libmdb.
//
// The earlier program made Table1 as
//   id COUNTER, car, partname, jobdate, descr TEXT(200), mileage, price LONG
// and a file is accepted only when Table1 has exactly these seven columns
// (names compared without regard to case, in any order) of these kinds.
//
// Invariants: the file is opened without write access and nothing is ever
// written to it; a row is handed out only whole; a file that yields fewer
// live rows than its table definition counts is reported as damaged rather
// than imported in part (libmdb itself just stops at a page it cannot read).
//
// libmdb writes values of bound columns as text and gives NULL and empty
// text alike as "", so NULL is taken from the row's null mask, which libmdb
// decodes for us (mdb_crack_row) on the row it has just fetched.
#include "JetExpenseLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mdbtools.h>
#include <vector>

namespace {

constexpr int TextLimit = 200; // characters, as the earlier program declared its texts
constexpr qint64 JetPageSizeUnit = 2048; // bytes

QString Native(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

bool IsTextColumn(int column)
{
    return (column >= 1 && column <= 3) || column == 5;
}

// Jet and ACE files: 4 bytes of version then this name, NUL-terminated.
bool HasJetSignature(const QByteArray& head)
{
    return head.size() >= 20
        && (head.mid(4, 16) == QByteArray("Standard Jet DB\0", 16)
            || head.mid(4, 16) == QByteArray("Standard ACE DB\0", 16));
}

QString ColumnProblems(MdbTableDef* table, std::array<int, 7>& index)
{
    QStringList problems;
    index.fill(-1);
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        const QString name = QString::fromUtf8(col->name);
        const qsizetype at = JetExpenseColumns().indexOf(name.toLower()); // the names are lower case
        if (at < 0) {
            problems << QStringLiteral("лишний столбец «%1»").arg(name);
            continue;
        }
        index[size_t(at)] = int(i);
        const bool text = IsTextColumn(int(at));
        if (text && col->col_type != MDB_TEXT)
            problems << QStringLiteral("столбец «%1» не текстовый").arg(name);
        else if (!text && col->col_type != MDB_LONGINT)
            problems << QStringLiteral("столбец «%1» не целочисленный").arg(name);
    }
    for (size_t c = 0; c < index.size(); ++c)
        if (index[c] < 0)
            problems << QStringLiteral("нет столбца «%1»").arg(JetExpenseColumns()[qsizetype(c)]);
    return problems.join(QStringLiteral("; "));
}

// Reads the list of the file's objects; false when the system table that
// holds it yields fewer rows than it counts (a damaged file, in which a
// missing Table1 would otherwise look merely absent).
bool CatalogComplete(MdbHandle* mdb)
{
    const GPtrArray* catalog = mdb_read_catalog(mdb, MDB_ANY);
    MdbCatalogEntry* system = catalog ? mdb_get_catalogentry_by_name(mdb, "MSysObjects") : nullptr;
    MdbTableDef* table = system ? mdb_read_table(system) : nullptr;
    const bool complete = table && table->num_rows == catalog->len;
    if (table)
        mdb_free_tabledef(table);
    return complete;
}

} // namespace

bool IsJetDatabaseFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && HasJetSignature(file.read(20));
}

const QStringList& JetExpenseColumns()
{
    static const QStringList columns { QStringLiteral("id"), QStringLiteral("car"),
        QStringLiteral("partname"), QStringLiteral("jobdate"), QStringLiteral("mileage"),
        QStringLiteral("descr"), QStringLiteral("price") };
    return columns;
}

struct TJetExpenseLog::TState {
    QString FileName;
    MdbHandle* Mdb = nullptr;
    MdbTableDef* Table = nullptr;
    std::array<int, 7> Index {}; // Table1's column number of each program column
    std::array<std::vector<char>, 7> Values; // libmdb writes each bound value here
    std::array<int, 7> Lengths {};
    std::vector<MdbField> Fields;
    int Read = 0;

    ~TState()
    {
        if (Table)
            mdb_free_tabledef(Table);
        if (Mdb)
            mdb_close(Mdb);
    }
    // message: "%1" stands for the file's name.
    [[noreturn]] void Fail(const QString& message) const
    {
        throw EJetReadError(message.arg(Native(FileName)));
    }
    // The message for a value of row Read + 1 that cannot be carried over.
    [[noreturn]] void FailValue(const QString& what, size_t column) const;
    TDbValue Value(size_t column, const MdbField& field) const;
};

TJetExpenseLog::TJetExpenseLog(const QString& fileName)
    : F(std::make_unique<TState>())
{
    F->FileName = fileName;
    const QString unreadable = QStringLiteral("Файл «%1» не удалось прочитать как базу данных Access: он "
                                              "повреждён, зашифрован или записан в незнакомом формате.");
    // Jet files are whole pages (2 kB in Jet 3, 4 kB later); one that ends inside a page was cut.
    if (!IsJetDatabaseFile(fileName) || QFileInfo(fileName).size() % JetPageSizeUnit != 0)
        F->Fail(unreadable);
    F->Mdb = mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS);
    if (!F->Mdb || !CatalogComplete(F->Mdb))
        F->Fail(unreadable);
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(F->Mdb, "Table1");
    if (!entry || entry->object_type != MDB_TABLE)
        F->Fail(QStringLiteral("В базе данных Access «%1» нет таблицы Table1, в которой прежняя программа "
                               "хранила записи расходов."));
    F->Table = mdb_read_table(entry);
    if (!F->Table || !mdb_read_columns(F->Table))
        F->Fail(unreadable);

    const QString problems = ColumnProblems(F->Table, F->Index);
    if (!problems.isEmpty())
        throw EJetReadError(QStringLiteral("Таблица Table1 в базе данных Access «%1» устроена не так, как у "
                                           "прежней программы: %2.")
                                .arg(Native(fileName), problems));

    for (size_t c = 0; c < F->Index.size(); ++c) {
        F->Values[c].assign(F->Mdb->bind_size, '\0');
        mdb_bind_column(F->Table, F->Index[c] + 1, F->Values[c].data(), &F->Lengths[c]);
    }
    F->Fields.resize(F->Table->num_cols);
    mdb_rewind_table(F->Table);
}

TJetExpenseLog::~TJetExpenseLog() = default;

int TJetExpenseLog::RowCount() const
{
    return int(F->Table->num_rows);
}

bool TJetExpenseLog::Next(TJetExpenseRow& row)
{
    if (!mdb_fetch_row(F->Table)) {
        if (F->Read < RowCount())
            throw EJetReadError(QStringLiteral(
                "Файл «%1» повреждён: из %2 записей таблицы Table1 удалось прочитать только %3.")
                                    .arg(Native(F->FileName))
                                    .arg(RowCount())
                                    .arg(F->Read));
        return false;
    }
    // The row just fetched is the one before the table's cursor, on the page in the buffer.
    int start = 0;
    size_t length = 0;
    if (mdb_find_row(F->Mdb, int(F->Table->cur_row) - 1, &start, &length) != 0
        || mdb_crack_row(F->Table, start, length, F->Fields.data()) <= 0)
        F->Fail(QStringLiteral("Файл «%1» повреждён: одна из записей таблицы Table1 не читается."));
    for (size_t c = 0; c < row.size(); ++c)
        row[c] = F->Value(c, F->Fields[size_t(F->Index[c])]);
    ++F->Read;
    return true;
}

TDbValue TJetExpenseLog::TState::Value(size_t column, const MdbField& field) const
{
    if (field.is_null)
        return TDbValue();
    const QByteArray bytes(Values[column].data(), Lengths[column]);
    if (IsTextColumn(int(column))) {
        QString text = QString::fromUtf8(bytes);
        if (text.size() > TextLimit)
            FailValue(QStringLiteral("текст длиннее %1 знаков").arg(TextLimit), column);
        return TDbValue::Text(std::move(text));
    }
    bool ok = false;
    const int value = bytes.toInt(&ok);
    if (!ok)
        FailValue(QStringLiteral("число не читается"), column);
    return TDbValue::Integer(value);
}

void TJetExpenseLog::TState::FailValue(const QString& what, size_t column) const
{
    throw EJetReadError(
        QStringLiteral("Запись %1 таблицы Table1 в файле «%2» не переносится: в столбце «%3» %4.")
            .arg(Read + 1)
            .arg(Native(FileName), JetExpenseColumns()[qsizetype(column)], what));
}
