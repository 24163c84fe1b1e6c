// The small expense log with known figures that the statistics are checked
// on: two cars whose names sort differently by code point than by the
// Russian alphabet ("Нива…" before "волга…"), months without entries
// (February and March 2024 for the Niva), a job date that cannot be read, an
// entry without an odometer reading, and a total beyond 2^31. Dates are in
// the Russian short format dd.MM.yyyy.
#pragma once

#include "expense_log.h"

#include <QStringList>
#include <QTemporaryDir>

inline const QString StatsNiva = QStringLiteral("Нива №2 «Тайга» & <4x4>");
inline const QString StatsVolga = QStringLiteral("волга \"ГАЗ-24\"");

// Writes the log into Dir and returns its path. An empty mileage is Null.
inline QString MakeStatsLog(const QTemporaryDir& Dir)
{
    const QString path = Dir.filePath(QStringLiteral("stats.mdb"));
    CreateExpenseLogFile(path);
    const auto table = OpenExpenseLog(path);
    const std::vector<QStringList> rows = {
        // car, partname, jobdate, mileage, price
        { StatsNiva, "Масло & фильтр", "15.01.2024", "10000", "1500" },
        { StatsNiva, "Шины <зима>", "20.01.2024", "10500", "2000000000" },
        { StatsVolga, "Масло & фильтр", "28.02.2024", "", "700" },
        { StatsNiva, "Масло & фильтр", "03.04.2024", "12000", "2000000000" },
        { StatsNiva, "Мойка", "вчера", "", "500" },
        { StatsVolga, "Свечи", "01.01.2025", "50000", "2" },
        { StatsVolga, "Свечи", "31.12.2025", "50003", "2" },
    };
    const char* const names[] = { "car", "partname", "jobdate", "mileage", "price" };
    for (const QStringList& row : rows) {
        table->Insert();
        for (int i = 0; i < 5; ++i)
            table->SetText(QString::fromLatin1(names[i]), row[i]);
        table->SetText(QStringLiteral("descr"), QString());
        table->Post();
    }
    return path;
}
