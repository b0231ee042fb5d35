/*
 * Converts between civil dates and a count of seconds, and keeps the modem clock as one number
 * whose meaning depends on the mode. When Fixed, seconds_ is the shown time itself. When Running,
 * seconds_ is an offset added to the host's local time on each Now call. SetMode reads the shown
 * time before switching and sets it again afterwards, so the clock does not jump. Parsing first
 * checks the exact character layout, then calendar validity.
 */
#include "modem_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace zsim {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Days since 1970-01-01 from sys_days times 86400, plus the time of day, with no zone or leap
// seconds. For example, 1970-01-02 00:00:10 gives 86410.
int64_t SecondsOf(const CivilTime& time) {
    const sys_days date = std::chrono::year{time.year} / time.month / time.day;
    return static_cast<int64_t>(date.time_since_epoch().count()) * 86400 + time.hour * 3600 +
           time.minute * 60 + time.second;
}

CivilTime CivilOf(int64_t seconds) {
    // Rounds the day down rather than toward zero. -1 s gives day -1 and second 86399, which is
    // 1969-12-31 23:59:59.
    int64_t dayNumber = seconds / 86400;
    int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --dayNumber;
    }
    const std::chrono::year_month_day date{sys_days{days{dayNumber}}};
    CivilTime time;
    time.year = static_cast<int>(date.year());
    time.month = static_cast<int>(static_cast<unsigned>(date.month()));
    time.day = static_cast<int>(static_cast<unsigned>(date.day()));
    time.hour = static_cast<int>(secondOfDay / 3600);
    time.minute = static_cast<int>(secondOfDay / 60 % 60);
    time.second = static_cast<int>(secondOfDay % 60);
    return time;
}

}  // namespace

bool IsValidCivilTime(const CivilTime& time) {
    // The range checks run first so the unsigned casts below never get negative values.
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1)
        return false;
    const std::chrono::year_month_day date{std::chrono::year{time.year},
                                           std::chrono::month{static_cast<unsigned>(time.month)},
                                           std::chrono::day{static_cast<unsigned>(time.day)}};
    return date.ok() && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
           time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

std::string FormatCivilTime(const CivilTime& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

std::optional<CivilTime> ParseCivilTime(std::string_view text) {
    // Exactly "YYYY-MM-DD hh:mm:ss"; sscanf alone would take "2008-5-1 ...".
    static constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' position needs a digit; every other position needs the same separator character.
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    const auto number = [&](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const CivilTime time{number(0, 4),  number(5, 2),  number(8, 2),
                         number(11, 2), number(14, 2), number(17, 2)};
    // "2008-02-30 00:00:00" fits the pattern but is rejected here.
    if (!IsValidCivilTime(time)) return std::nullopt;
    return time;
}

CivilTime ModemClock::HostNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_sec can be 60 during a leap second; it is held at 59 so the result stays valid.
    return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

CivilTime ModemClock::Now() const {
    if (mode_ == ClockMode::Fixed) return CivilOf(seconds_);
    return CivilOf(SecondsOf(HostNow()) + seconds_);
}

void ModemClock::SetTo(const CivilTime& time) {
    // In Running mode the difference is stored. Setting 12:00:00 while the host shows 11:59:00
    // stores 60, and the clock stays one minute ahead.
    seconds_ = mode_ == ClockMode::Fixed ? SecondsOf(time) : SecondsOf(time) - SecondsOf(HostNow());
}

void ModemClock::SetMode(ClockMode mode) {
    // Switching to the current mode changes nothing.
    if (mode == mode_) return;
    const CivilTime shown = Now();
    mode_ = mode;
    SetTo(shown);
}

}  // namespace zsim
