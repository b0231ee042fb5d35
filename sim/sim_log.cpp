/*
 * Writes printf-style trace lines to standard error, each prefixed with the local time to the
 * millisecond, but only while the atomic flag set by EnableSimLog is on.
 */
#include "sim_log.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace zsim {

namespace {

std::atomic<bool> logOn{false};

}  // namespace

void EnableSimLog(bool on) {
    logOn = on;
}

void SimLog(const char* format, ...) {
    if (!logOn) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds since the epoch modulo 1000 give the fraction of the current second, for
    // example 250 for 12:00:01.250.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char line[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 characters is cut to fit the buffer.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "%02d:%02d:%02d.%03d modemsim: %s\n", local.tm_hour, local.tm_min,
                 local.tm_sec, static_cast<int>(millis), line);
}

}  // namespace zsim
