/*
 * Formats the dial-up counters as text: a byte count as a volume with a unit, a duration in
 * milliseconds as a clock, and both counters as the tray tip in whole kilobytes.
 */
#include "dialup/connection_text.h"

#include <algorithm>
#include <cstdio>

namespace dialup {

namespace {

constexpr uint32_t kKiB = 1024;
constexpr uint32_t kMiB = 1024 * 1024;
constexpr uint32_t kTenthMiB = 102400;

}  // namespace

std::string VolumeText(uint32_t bytes) {
    char text[48];
    if (bytes <= kKiB) {
        std::snprintf(text, sizeof text, "%ubyte", bytes);
    } else if (bytes <= kMiB) {
        // Integer division: 1025 bytes give "1kbyte", and exactly 1 MiB gives "1024kbyte".
        std::snprintf(text, sizeof text, "%ukbyte", bytes / kKiB);
    } else {
        // The remainder in tenths of a MiB can reach 10 (1048575 / 102400), so it is capped at 9;
        // 1572864 bytes give "1.5Mbyte".
        const uint32_t tenths = std::min<uint32_t>((bytes % kMiB) / kTenthMiB, 9);
        std::snprintf(text, sizeof text, "%u.%uMbyte", bytes / kMiB, tenths);
    }
    return text;
}

std::string OnlineLine(uint32_t durationMs, uint32_t bytesReceived) {
    const uint32_t seconds = durationMs / 1000;
    const uint32_t days = seconds / 86400;
    // Hours wrap at 24 because the days carry the rest: 90061000 ms gives "01)01:01:01".
    const uint32_t hours = (seconds / 3600) % 24;
    const uint32_t minutes = (seconds / 60) % 60;
    const uint32_t secs = seconds % 60;
    const std::string volume = VolumeText(bytesReceived);
    char text[96];
    if (days > 0)
        std::snprintf(text, sizeof text, "%02u)%02u:%02u:%02u  %s", days, hours, minutes, secs,
                      volume.c_str());
    else
        std::snprintf(text, sizeof text, "%02u:%02u:%02u  %s", hours, minutes, secs,
                      volume.c_str());
    return text;
}

std::string TrafficTrayTip(uint32_t bytesReceived, uint32_t bytesSent) {
    char text[96];
    std::snprintf(text, sizeof text, "Zanto\n수신: %u kbyte\n송신: %u kbyte", bytesReceived / kKiB,
                  bytesSent / kKiB);
    return text;
}

}  // namespace dialup
