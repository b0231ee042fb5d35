/*
 * Counts a call's duration as text; the mutex lets the worker's Start and the window timer's Tick
 * run on different threads.
 */
#include "status/call_duration.h"

#include <cstdio>

namespace app {

namespace {

constexpr const char* kCalling = "Calling";

}  // namespace

void CallDurationClock::Start() {
    std::lock_guard lock(mutex_);
    seconds_ = minutes_ = hours_ = days_ = 0;
}

std::string CallDurationClock::Tick() {
    std::lock_guard lock(mutex_);
    // Carries cascade: a tick at 23:59:59 gives 00:00:00 with days_ at 1, and the text then adds
    // the day count.
    if (++seconds_ > 59) {
        seconds_ = 0;
        if (++minutes_ > 59) {
            minutes_ = 0;
            if (++hours_ > 23) {
                hours_ = 0;
                ++days_;
            }
        }
    }
    char text[64];
    if (days_ == 0)
        std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", kCalling, hours_, minutes_, seconds_);
    else
        std::snprintf(text, sizeof text, "%s %02d:%02d:%02d (%d))", kCalling, hours_, minutes_,
                      seconds_, days_);
    return text;
}

}  // namespace app
