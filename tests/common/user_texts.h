// Texts as users of the program write them: Cyrillic, Latin letters with
// diacritics, quotes, "№", "&", "<" and ">". Fixtures of the report path
// carry them, so every test of it sees such data.
#pragma once

#include <QString>

// The car of row N, one of seven.
inline QString UserCarName(int N)
{
    static const char16_t* const cars[] = { u"Лада Гранта", u"ВАЗ-2107 \"Жигули\"", u"Škoda Octavia",
        u"Москвич <412>", u"Citroën & Peugeot", u"ГАЗ-24 «Волга» №1", u"Ёж > ёж" };
    return QString::fromUtf16(cars[N % 7]);
}

// The part or work of row N.
inline QString UserPartName(int N)
{
    return QStringLiteral("Деталь № %1").arg(N);
}
