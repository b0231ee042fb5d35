// Shared set-up of the log tests: a fixed clock at 14:03:07 (UTC) and the
// log state put back as it was after each test.
#pragma once

#include <cstdint>
#include <ctime>

#include "log/debug_log.h"

namespace zlog_test {

// 1970-01-01 14:03:07 UTC.
inline constexpr std::time_t kFixedTime = 14 * 3600 + 3 * 60 + 7;

std::time_t FixedClock();

// Runs the process in UTC so the fixed clock reads 14:03:07.
void UseUtc();

class SavedLogState {
  public:
    SavedLogState();
    ~SavedLogState();

  private:
    bool visible_;
    int32_t suspended_;
    uint32_t mask_;
    zlog::LineSink* sink_;
    zlog::Clock clock_;
};

}  // namespace zlog_test
