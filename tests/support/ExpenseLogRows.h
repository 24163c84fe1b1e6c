// Expense logs for tests and benchmarks: a row value, the row rule the
// benchmarks publish for their data, and one way to write rows into a log.
#pragma once

#include "DbValue.h"

#include <QString>
#include <functional>

// One entry of the expense table, as the log stores it.
struct TExpenseRow {
    QString Car;
    QString Part;
    QString Date; // dd.MM.yyyy, or any text a user typed
    qint64 Mileage = 0;
    TDbValue Descr = TDbValue::Text(QString()); // TDbValue() stores Null
    qint64 Price = 0;
};

// Row N (from 1) of the benchmark data, kept exactly as published with the
// figures: car "Car " + N mod 7, part "Part " + N, job date 2020-01-01 plus
// (N mod 3650) days, mileage N * 10, price N mod 1000, empty description.
TExpenseRow BenchmarkRow(int N);

// Creates File holding the program's empty expense table; the error text,
// empty on success.
QString CreateExpenseLog(const QString& File);

// Adds Row(1) .. Row(Count) to the expense table of the log File, in one
// transaction. The log must exist (CreateExpenseLog).
void FillExpenseLog(const QString& File, int Count, const std::function<TExpenseRow(int)>& Row);
