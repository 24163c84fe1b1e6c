// How the pelmora-tool tests run the tool, and the expense logs they run it
// on: rows 1..Count as the benchmark makes them (seven cars, dates over ten
// years, prices below 1000), the cars named as users name them (Cyrillic,
// diacritics, quotes, "№", "&", "<", ">"), each row's part name given by
// the test.
#pragma once

#include "ExpenseLogRows.h"
#include "expense_log.h"
#include "user_texts.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

inline QString MakeToolLog(const QTemporaryDir& Dir, int Count, const std::function<QString(int)>& Partname)
{
    const QString path = Dir.filePath(QStringLiteral("log.mdb"));
    CreateExpenseLogFile(path);
    FillExpenseLog(path, Count, [&](int N) {
        TExpenseRow row = BenchmarkRow(N);
        row.Car = UserCarName(N);
        row.Part = Partname(N);
        return row;
    });
    return path;
}

// Rows 1..Count with the users' part names, Partnames overriding some.
inline QString MakeToolLog(const QTemporaryDir& Dir, int Count, const std::map<int, QString>& Partnames)
{
    return MakeToolLog(Dir, Count, [&](int N) {
        const auto part = Partnames.find(N);
        return part != Partnames.end() ? part->second : UserPartName(N);
    });
}

// pelmora-tool run as a program: its exit status (-1 when it did not
// finish), standard output as bytes and standard error as text.
// Writes a text file with a database's name, for the tools to refuse;
// false when it cannot be written.
inline bool WriteNotADatabase(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write("just some text, not a database at all\n") > 0;
}

struct TToolRun {
    int Status;
    QByteArray Out;
    QString Err;
    bool Finished = true;
    QString Text() const { return QString::fromUtf8(Out); }
};

// How a test runs the tool: LC_ALL for the run (Russian dates, dd.MM.yyyy,
// unless a test names another; empty keeps the machine's own), variables
// the program runs without, and how long it may take.
struct TToolEnv {
    QString Locale = QStringLiteral("ru_RU.UTF-8");
    QStringList Unset;
    int TimeoutMs = 60000;
};

// A run under Locale (empty: the machine's own).
inline TToolEnv ToolLocale(const QString& Locale, int TimeoutMs = 60000)
{
    TToolEnv env;
    env.Locale = Locale;
    env.TimeoutMs = TimeoutMs;
    return env;
}

inline TToolRun RunTool(const QStringList& Args, const TToolEnv& Env = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!Env.Locale.isEmpty())
        env.insert(QStringLiteral("LC_ALL"), Env.Locale);
    for (const QString& name : Env.Unset)
        env.remove(name);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PELMORA_TOOL_BINARY), Args);
    const bool finished = process.waitForFinished(Env.TimeoutMs);
    EXPECT_TRUE(finished) << "pelmora-tool did not finish";
    if (!finished)
        return { -1, QByteArray(), QStringLiteral("pelmora-tool did not finish"), false };
    return { process.exitCode(), process.readAllStandardOutput(),
        QString::fromUtf8(process.readAllStandardError()) };
}
