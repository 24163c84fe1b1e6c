// The expense log the engine and PDF benchmarks run on, row for row as
// other report engines are measured: rows 1..Rows by the published
// benchmark row rule (BenchmarkRow).
#pragma once

#include "ExpenseLogRows.h"

#include <QString>
#include <QTemporaryDir>
#include <map>

inline QString CreateEngineLog(const QString& File, int Rows)
{
    CreateExpenseLog(File);
    FillExpenseLog(File, Rows, BenchmarkRow);
    return File;
}

// One log file per size, made on first use and kept for the program's life.
inline const QString& EngineLogFile(int Rows)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto it = files.find(Rows);
    if (it == files.end())
        it = files.emplace(Rows, CreateEngineLog(dir.filePath(QStringLiteral("log%1.mdb").arg(Rows)), Rows))
                 .first;
    return it->second;
}
