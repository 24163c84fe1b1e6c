// The dump's numbers: the same text as the general conversion gives, for
// positions of every size, halves (which round away from zero), signs and
// values beyond the short way.
#include "../../tools/DumpNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(DumpNumber, WritesWhatTheGeneralConversionWrites)
{
    std::vector<long double> values { 0.0L, -0.0L, 0.125L, -0.125L, 0.375L, 2.675L, 1.005L, -0.001L, -0.005L,
        0.015L, 22.67718L, 952.44156L, 120.94496L * 41, 999.995L, 1e15L - 0.125L, 1e15L, -1e17L, 1e300L,
        std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN() };
    // Every quarter, eighth and sixteenth up to 64 (exact halves of a
    // hundredth among them), and their negatives.
    for (int k = -1024; k <= 1024; ++k)
        values.push_back(k / 16.0L);
    uint64_t seed = 2026;
    for (int i = 0; i < 50000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int scale = int((seed >> 59) % 14);
        long double v = (long double)(seed >> 11) / (long double)(1ULL << 53);
        for (int s = 0; s < scale; ++s)
            v *= 10;
        values.push_back((seed >> 10) % 2 ? -v : v);
    }
    for (const long double v : values)
        EXPECT_EQ(DumpNumber(v), QString::number(double(v), 'f', 2)) << double(v);
}
