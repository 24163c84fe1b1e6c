// The expense log the benchmarks run on: one database file per program,
// filled once in one transaction with rows spread over many cars, dates
// across fifteen years and prices up to 100,000 (or a lower limit).
#pragma once

#include "ExpenseLogRows.h"

#include <QString>
#include <QTemporaryDir>

struct TBenchLogShape {
    int Rows = 100000;
    QString CarName = QStringLiteral("Car %1"); // %1: the car number
    int Cars = 50;
    QString Description = QStringLiteral("description of job %1"); // %1: the row
    int EmptyDescriptionEvery = 0; // 0: every row has one
    int PriceLimit = 100000; // prices lie below it
};

inline QString CreateBenchExpenseLog(const QString& File, const TBenchLogShape& Shape)
{
    CreateExpenseLog(File);
    FillExpenseLog(File, Shape.Rows, [&](int N) {
        const int i = N - 1;
        const bool noDescription = Shape.EmptyDescriptionEvery > 0 && i % Shape.EmptyDescriptionEvery == 0;
        TExpenseRow row;
        row.Car = Shape.CarName.arg(i % Shape.Cars);
        row.Part = QStringLiteral("part %1").arg(i);
        row.Date = QStringLiteral("%1.%2.20%3")
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                       .arg(10 + i % 15);
        row.Mileage = i * 7;
        row.Descr = TDbValue::Text(noDescription ? QString() : Shape.Description.arg(i));
        row.Price = (i * 7919) % Shape.PriceLimit;
        return row;
    });
    return File;
}
