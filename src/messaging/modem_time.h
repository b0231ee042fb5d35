// The modem's time stamps: seconds since 1980-01-06 00:00:00, no leap
// seconds, no time zone. Days are counted in blocks of 1461 days (a leap
// year and three common years) from 1980, so 2100 counts as a leap year
// here as it does in the modem.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace messaging {

struct CivilTime {
    int year = 1980;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CivilTime&) const = default;
};

CivilTime DecodeTime(uint32_t seconds);

// The exact inverse of DecodeTime. A time before 1980-01-06 gives 0, a time
// past the stamp's range gives 0xFFFFFFFF.
uint32_t EncodeTime(const CivilTime& time);

// The computer's local time now, as a stamp.
uint32_t EncodeLocalNow();

// "%d년 %d월 %d일 %d시 %d분 %d초" (UTF-8), as the message view shows a stamp.
std::string FormatTime(const CivilTime& time);

}  // namespace messaging
