// The modem's own clock: it runs from whatever time it was last set to (or
// from the PC's local time), or stands still at a fixed time so that tests
// see exact values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zsim {

// A local date and time as the modem carries it: no time zone.
struct CivilTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CivilTime&) const = default;
};

// False for dates that do not exist (31 April), years outside 1..9999 and
// times outside 00:00:00..23:59:59.
bool IsValidCivilTime(const CivilTime& time);
// "YYYY-MM-DD hh:mm:ss"
std::string FormatCivilTime(const CivilTime& time);
std::optional<CivilTime> ParseCivilTime(std::string_view text);

enum class ClockMode { Running, Fixed };

class ModemClock {
  public:
    // The PC's local time.
    static CivilTime HostNow();

    CivilTime Now() const;
    // The clock shows `time` from now on (and runs on from it when running).
    void SetTo(const CivilTime& time);
    // Keeps the time it shows at the switch.
    void SetMode(ClockMode mode);
    ClockMode Mode() const { return mode_; }

  private:
    ClockMode mode_ = ClockMode::Running;
    // Fixed: the time shown, in seconds of the civil calendar. Running: how
    // far the clock is ahead of the PC's local time.
    int64_t seconds_ = 0;
};

}  // namespace zsim
