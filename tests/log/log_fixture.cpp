/*
 * Provides the fixed clock and the UTC setting that the log tests install. It also provides
 * SavedLogState, which copies the five global zlog fields in its constructor and writes them back
 * in its destructor, so a test that changes them leaves no trace.
 */
#include "log_fixture.h"

#include <cstdlib>

namespace zlog_test {

std::time_t FixedClock() {
    return kFixedTime;
}

void UseUtc() {
    // The fixed clock is seconds since the epoch. Forcing TZ to UTC before tzset makes local-time
    // conversions read 14:03:07 on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
}

// Each field is read separately, so the copy is taken field by field and not as one atomic
// snapshot.
SavedLogState::SavedLogState() {
    zlog::LogState& s = zlog::State();
    visible_ = s.screenVisible.load();
    suspended_ = s.writingSuspended.load();
    mask_ = s.levelMask.load();
    sink_ = s.sink.load();
    clock_ = s.clock.load();
}

SavedLogState::~SavedLogState() {
    zlog::LogState& s = zlog::State();
    s.screenVisible.store(visible_);
    s.writingSuspended.store(suspended_);
    s.levelMask.store(mask_);
    s.sink.store(sink_);
    s.clock.store(clock_);
}

}  // namespace zlog_test
