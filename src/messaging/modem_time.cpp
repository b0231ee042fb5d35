/*
 * Converts between modem stamps and calendar fields. DecodeTime peels off seconds, minutes and
 * hours, then splits the days into 1461-day blocks, years and months. EncodeTime rebuilds the day
 * count the same way and clamps the result to the stamp's range.
 */
#include "messaging/modem_time.h"

#include <cstdio>

namespace messaging {
namespace {

// Added on decode and subtracted on encode, so the block arithmetic can begin on 1 January 1980.
constexpr int64_t kEpochShift = 432000;  // 1980-01-01 to 1980-01-06
constexpr int64_t kDaySeconds = 86400;
constexpr int kBlockDays = 1461;
// Year 0 of each block is the leap year, as 1980 is, so inBlock 0 selects the leap month table.
constexpr int kYearDays[4] = {366, 365, 365, 365};
constexpr int kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

}  // namespace

CivilTime DecodeTime(uint32_t stamp) {
    int64_t total = static_cast<int64_t>(stamp) + kEpochShift;
    CivilTime t;
    t.second = static_cast<int>(total % 60);
    total /= 60;
    t.minute = static_cast<int>(total % 60);
    total /= 60;
    t.hour = static_cast<int>(total % 24);
    int days = static_cast<int>(total / 24);
    // Example: stamp 0 gives total 432000, which is 5 whole days; that gives year 1980, inBlock 0,
    // month 1, day 6, 00:00:00.
    t.year = 1980 + 4 * (days / kBlockDays);
    days %= kBlockDays;
    int inBlock = 0;
    while (days >= kYearDays[inBlock]) {
        days -= kYearDays[inBlock];
        ++inBlock;
    }
    t.year += inBlock;
    const int* months = kMonthDays[inBlock == 0 ? 1 : 0];
    int month = 0;
    while (days >= months[month]) {
        days -= months[month];
        ++month;
    }
    t.month = month + 1;
    t.day = days + 1;
    return t;
}

uint32_t EncodeTime(const CivilTime& t) {
    if (t.year < 1980) return 0;
    const int sinceStart = t.year - 1980;
    int64_t days = static_cast<int64_t>(sinceStart / 4) * kBlockDays;
    const int inBlock = sinceStart % 4;
    for (int y = 0; y < inBlock; ++y) days += kYearDays[y];
    const int* months = kMonthDays[inBlock == 0 ? 1 : 0];
    // The m < 12 bound keeps a month above 12 from reading past the table. The day is added as
    // given.
    for (int m = 0; m < t.month - 1 && m < 12; ++m) days += months[m];
    days += t.day - 1;
    const int64_t seconds =
        days * kDaySeconds + t.hour * 3600 + t.minute * 60 + t.second - kEpochShift;
    if (seconds < 0) return 0;
    if (seconds > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(seconds);
}

uint32_t EncodeLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned tm, so concurrent callers share no static buffer.
    localtime_r(&now, &local);
    return EncodeTime(CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec});
}

std::string FormatTime(const CivilTime& t) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%d년 %d월 %d일 %d시 %d분 %d초", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

}  // namespace messaging
