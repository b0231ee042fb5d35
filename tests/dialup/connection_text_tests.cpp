/*
 * Fixes the exact strings shown for byte counts and online time. Up to 1024 the unit is byte, up
 * to 1048576 it is whole kbyte, and above that it is Mbyte with one truncated decimal. The online
 * line gains a two-digit day prefix from 24 hours on, and the tray tip shows truncated kilobytes.
 */
#include <gtest/gtest.h>

#include "dialup/connection_text.h"

namespace {

// Kilobytes come from integer division by 1024: 1025 and 2047 both give 1, and 1048576 gives 1024.
TEST(ConnectionTextTest, VolumeTextChangesUnitAtEachBoundary) {
    struct Case {
        uint32_t bytes;
        const char* text;
    } cases[] = {
        {0, "0byte"},
        {1024, "1024byte"},
        {1025, "1kbyte"},
        {2047, "1kbyte"},
        {1048576, "1024kbyte"},
        {1048577, "1.0Mbyte"},
        {1048576 + 102400, "1.1Mbyte"},
        {2097151, "1.9Mbyte"},  // 10 tenths by the division, shown as 9
        {2097152, "2.0Mbyte"},
        {0xFFFFFFFFu, "4095.9Mbyte"},  // above 2 GiB stays positive
    };
    for (const Case& c : cases) EXPECT_EQ(dialup::VolumeText(c.bytes), c.text) << c.bytes;
}

// Seconds come from integer division of the milliseconds, so 86399999 is still 23:59:59 and
// 86400000 starts day 01.
TEST(ConnectionTextTest, OnlineLineShowsDaysFromOneDayOn) {
    struct Case {
        uint32_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00  0byte"},
        {999, "00:00:00  0byte"},  // milliseconds are cut, not rounded
        {1000, "00:00:01  0byte"},
        {3599999, "00:59:59  0byte"},
        {86399999, "23:59:59  0byte"},
        {86400000, "01)00:00:00  0byte"},
        {90061000, "01)01:01:01  0byte"},
        {10 * 86400000u + 3723000, "10)01:02:03  0byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(dialup::OnlineLine(c.ms, 0), c.text) << c.ms;
    EXPECT_EQ(dialup::OnlineLine(61000, 1025), "00:01:01  1kbyte");
}

// Both counts are divided by 1024 and truncated: 2047 gives 1 and 1023 gives 0.
TEST(ConnectionTextTest, TrayTipShowsWholeKilobytes) {
    EXPECT_EQ(dialup::TrafficTrayTip(2047, 1024), "Zanto\n수신: 1 kbyte\n송신: 1 kbyte");
    EXPECT_EQ(dialup::TrafficTrayTip(0, 1023), "Zanto\n수신: 0 kbyte\n송신: 0 kbyte");
}

}  // namespace
