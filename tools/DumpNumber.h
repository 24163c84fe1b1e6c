// A number as the dump writes it: two decimals and "." (what
// QString::number(Value, 'f', 2) gives, made faster for the values the dump
// writes, positions and sizes of a page).
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <iterator>

inline QString DumpNumber(long double Value)
{
    const double v = double(Value);
    // A double times 100 is exact as a long double (53 + 7 bits of 64), so
    // rounding it to a whole number, halves away from zero, rounds the
    // double's exact value as the general conversion does.
    if (!std::isfinite(v) || std::fabs(v) >= 1e15)
        return QString::number(v, 'f', 2);
    const long double hundredths = std::floor(std::fabs((long double)v) * 100 + 0.5L);
    uint64_t n = uint64_t(hundredths);
    char16_t digits[24];
    int at = int(std::size(digits));
    for (int i = 0; i < 2; ++i, n /= 10)
        digits[--at] = char16_t(u'0' + n % 10);
    digits[--at] = u'.';
    do {
        digits[--at] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    // Any negative number but zero itself keeps its sign, "-0.00" included.
    if (v < 0)
        digits[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(digits + at), qsizetype(std::size(digits)) - at);
}
