// The earlier program's Access expense log kept as test data, the rows it
// holds (read from its companion list, not through the reader under test),
// byte-patched copies of it, and the rows of a log the import wrote.
#pragma once

#include "DbConnection.h"
#include "DbValue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <gtest/gtest.h>
#include <vector>

using TExpectedRow = std::array<TDbValue, 7>; // id, car, partname, jobdate, mileage, descr, price

inline QString JetLogFixture()
{
    return QStringLiteral(PELMORA_COMMON_TEST_DATA_DIR "/expense-log-jet4.mdb");
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The list's escapes: "\N" alone is NULL; "\\", "\t", "\r", "\n" inside a text.
inline TDbValue ExpectedField(const QString& field, bool integer)
{
    if (field == QLatin1String("\\N"))
        return TDbValue();
    if (integer)
        return TDbValue::Integer(field.toLongLong());
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        text += next == QLatin1Char('t') ? QChar('\t')
            : next == QLatin1Char('r')   ? QChar('\r')
            : next == QLatin1Char('n')   ? QChar('\n')
                                         : next;
    }
    return TDbValue::Text(text);
}

inline std::vector<TExpectedRow> ExpectedJetRows()
{
    std::vector<TExpectedRow> rows;
    const QString all = QString::fromUtf8(
        ReadAll(QStringLiteral(PELMORA_COMMON_TEST_DATA_DIR "/expense-log-jet4.expected.tsv")));
    for (const QString& line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        EXPECT_EQ(fields.size(), 7) << line.toStdString();
        TExpectedRow row;
        for (int c = 0; c < 7 && c < fields.size(); ++c)
            row[size_t(c)] = ExpectedField(fields[c], c == 0 || c == 4 || c == 6);
        rows.push_back(row);
    }
    return rows;
}

// Every row of Table1 of a log the import wrote, by id, through SQLite itself.
inline std::vector<TExpectedRow> LogRows(const QString& path)
{
    TDbConnection connection;
    connection.Open(path, TDbOpenMode::ReadOnly);
    const auto select = connection.Prepare(
        QStringLiteral("SELECT id, car, partname, jobdate, mileage, descr, price FROM Table1 ORDER BY id"));
    std::vector<TExpectedRow> rows;
    while (select->Step()) {
        TExpectedRow row;
        for (int c = 0; c < 7; ++c)
            row[size_t(c)] = select->Column(c);
        rows.push_back(row);
    }
    return rows;
}

// Lets a failing comparison show the values.
inline void PrintTo(const TDbValue& value, std::ostream* os)
{
    *os << (value.IsNull() ? std::string("NULL") : '"' + value.ToString().toStdString() + '"');
}

inline QByteArray Utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The fixture with every UTF-16 occurrence of from replaced by to (same length).
inline QByteArray PatchedJetLog(const QString& from, const QString& to)
{
    EXPECT_EQ(from.size(), to.size());
    QByteArray bytes = ReadAll(JetLogFixture());
    EXPECT_TRUE(bytes.contains(Utf16(from))) << from.toStdString();
    return bytes.replace(Utf16(from), Utf16(to));
}

// The names of the files in dir, to show that nothing was left behind.
inline QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
