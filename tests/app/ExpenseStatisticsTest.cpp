// The arithmetic and ordering rules under the statistics: code point order
// of names (where UTF-16 order differs), the cost per 1,000 km and the
// average per month rounded exactly at any size, and a chart span too long
// to draw.
#include "ExpenseStatistics.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ExpenseStatisticsTest, NamesSortByCodePoint)
{
    const struct {
        const char* name;
        QString a, b;
        bool less;
    } cases[] = {
        { "capital Cyrillic before small", "Нива", "волга", true },
        { "Latin before Cyrillic", "Zaz", "Ауди", true },
        // U+FF21 is one UTF-16 unit above the surrogates of U+1F697, yet the smaller code point.
        { "BMP above the surrogates before an astral", QString::fromUtf8("\uFF21"),
            QString::fromUtf8("\U0001F697"), true },
        { "astral after BMP above the surrogates", QString::fromUtf8("\U0001F697"),
            QString::fromUtf8("\uFF21"), false },
        { "prefix first", "Лада", "Лада 2", true },
        { "equal is not less", "Лада", "Лада", false },
        { "empty first", "", "a", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePointLess(c.a, c.b), c.less) << c.name;
}

TEST(ExpenseStatisticsTest, RatiosRoundHalvesAwayFromZeroAtAnySize)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        QString text, expected;
    } cases[] = {
        { "exact", Per1000Text(1, 8), "125.00" },
        { "rounds up", Per1000Text(2, 3), "666.67" },
        { "rounds down", Per1000Text(1, 3), "333.33" },
        { "half away from zero", Per1000Text(1, 40000), "0.03" },
        { "negative half away from zero", Per1000Text(-1, 40000), "-0.03" },
        { "tiny negative is zero, unsigned", Per1000Text(-1, 10000000), "0.00" },
        { "no kilometres", Per1000Text(5, 0), "-" },
        { "beyond 64 bits times 1000", Per1000Text(max, 1), "9223372036854775807000.00" },
        { "per month", PerMonthText(4000001500, 24), "166666729.17" },
        { "no months", PerMonthText(10, 0), "-" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(ExpenseStatisticsTest, ATooLongSpanKeepsOnlyPeriodsWithEntries)
{
    // A date read as year 99 next to 2024: 23,000 months between them.
    const std::vector<TStatEntry> entries = {
        { "A", "x", QDate(99, 1, 5), 1, 10 },
        { "A", "x", QDate(2024, 3, 1), 2, 20 },
    };
    const TExpenseStatistics s = ComputeStatistics(entries, {});
    ASSERT_EQ(s.Axis.size(), 2u);
    EXPECT_EQ(s.Axis[0].Text(), "0099-01");
    EXPECT_EQ(s.Axis[1].Text(), "2024-03");
    EXPECT_EQ(s.Months, (2024 - 99) * 12 + 3);
}

TEST(ExpenseStatisticsTest, APeriodThatEndsBeforeItStartsHoldsNothing)
{
    const std::vector<TStatEntry> entries = { { "A", "x", QDate(2024, 1, 15), 1, 10 } };
    TStatFilter filter;
    filter.From = QDate(2024, 3, 1);
    filter.To = QDate(2023, 12, 31);
    const TExpenseStatistics s = ComputeStatistics(entries, filter);
    EXPECT_TRUE(s.Cars.empty());
    EXPECT_TRUE(s.Axis.empty());
    EXPECT_EQ(s.Months, 0) << "no negative month count to divide by";
}
