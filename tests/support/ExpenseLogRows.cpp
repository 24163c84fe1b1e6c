// The expense-log rows of tests and benchmarks; the benchmark row rule is a
// published contract (figures are compared across runs), so it never changes.
#include "ExpenseLogRows.h"

#include "DbConnection.h"
#include "ExpenseDatabase.h"

#include <QDate>

TExpenseRow BenchmarkRow(int N)
{
    TExpenseRow row;
    row.Car = QStringLiteral("Car %1").arg(N % 7);
    row.Part = QStringLiteral("Part %1").arg(N);
    row.Date = QDate(2020, 1, 1).addDays(N % 3650).toString(QStringLiteral("dd.MM.yyyy"));
    row.Mileage = qint64(N) * 10;
    row.Price = N % 1000;
    return row;
}

QString CreateExpenseLog(const QString& File)
{
    const QString error = CreateDatabaseFile(File);
    if (!error.isEmpty())
        return error;
    TDbConnection connection;
    connection.Open(File);
    connection.Execute(ExpenseCreateTableSql());
    return QString();
}

void FillExpenseLog(const QString& File, int Count, const std::function<TExpenseRow(int)>& Row)
{
    TDbConnection connection;
    connection.Open(File);
    connection.Execute(QStringLiteral("BEGIN"));
    auto insert = connection.Prepare(QStringLiteral(
        "INSERT INTO table1 (car, partname, jobdate, mileage, descr, price) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int n = 1; n <= Count; ++n) {
        const TExpenseRow row = Row(n);
        insert->Bind(1, TDbValue::Text(row.Car));
        insert->Bind(2, TDbValue::Text(row.Part));
        insert->Bind(3, TDbValue::Text(row.Date));
        insert->Bind(4, TDbValue::Integer(row.Mileage));
        insert->Bind(5, row.Descr);
        insert->Bind(6, TDbValue::Integer(row.Price));
        insert->Step();
        insert->Reset();
    }
    connection.Execute(QStringLiteral("COMMIT"));
}
