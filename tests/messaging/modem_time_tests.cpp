/*
 * Checks the conversion between a 32-bit second count starting at 1980-01-06 00:00:00 and civil
 * time, in both directions. It also checks that out-of-range dates clamp and how times are
 * formatted in Korean. The scale counts 2100 as a leap year, which is why the top stamp lands on
 * 2116-02-11.
 */
#include <gtest/gtest.h>

#include "messaging/modem_time.h"

namespace messaging {
namespace {

TEST(ModemTime, DecodeTable) {
    struct Case {
        uint32_t stamp;
        CivilTime time;
    };
    // Day 54 is Feb 29: Jan 6-31 is 26 days, plus 28 days of February. 1980 has 366 days, so day
    // 361 starts 1981 and day 365 is Jan 5.
    const Case cases[] = {
        {0, {1980, 1, 6, 0, 0, 0}},
        {86400u * 365, {1981, 1, 5, 0, 0, 0}},
        {86400u * 54 + 3661, {1980, 2, 29, 1, 1, 1}},  // leap day of the first block
        {86400u * 55, {1980, 3, 1, 0, 0, 0}},
        {86400u * 361 - 1, {1980, 12, 31, 23, 59, 59}},
        {0xFFFFFFFFu, {2116, 2, 11, 6, 28, 15}},  // 2100 counted as a leap year
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeTime(c.stamp), c.time) << c.stamp;
        EXPECT_EQ(EncodeTime(c.time), c.stamp) << c.stamp;
    }
}

TEST(ModemTime, EncodeIsTheInverseOfDecode) {
    // The step is 28,563,833 s, about 330.6 days. That gives roughly 151 stamps, spread over
    // different times of day.
    for (uint64_t s = 0; s <= 0xFFFFFFFFull; s += 7919ull * 3607) {
        const auto stamp = static_cast<uint32_t>(s);
        EXPECT_EQ(EncodeTime(DecodeTime(stamp)), stamp);
    }
}

TEST(ModemTime, TwentyOneHundredIsALeapYearInThisScale) {
    const uint32_t feb29 = EncodeTime({2100, 2, 29, 0, 0, 0});
    EXPECT_EQ(DecodeTime(feb29), (CivilTime{2100, 2, 29, 0, 0, 0}));
}

TEST(ModemTime, OutOfRangeClamps) {
    EXPECT_EQ(EncodeTime({1980, 1, 5, 23, 59, 59}), 0u);
    EXPECT_EQ(EncodeTime({1970, 1, 1, 0, 0, 0}), 0u);
    EXPECT_EQ(EncodeTime({2200, 1, 1, 0, 0, 0}), 0xFFFFFFFFu);
}

TEST(ModemTime, Format) {
    EXPECT_EQ(FormatTime({2026, 12, 13, 7, 5, 9}), "2026년 12월 13일 7시 5분 9초");
}

}  // namespace
}  // namespace messaging
