// Time as the worker sees it: the 300 ms pacing and the waits of the command
// flows go through one object, so unit tests run the rules without real
// waiting and integration tests run in real time.
#pragma once

#include <cstdint>
#include <ctime>

namespace modem {

class ModemClock {
  public:
    virtual ~ModemClock() = default;
    // Blocks the calling thread for `ms` (the fake one returns at once and
    // advances its time).
    virtual void Sleep(uint32_t ms) = 0;
    // Milliseconds on a monotonic scale.
    virtual uint64_t NowMs() = 0;
    // The computer's local date and time.
    virtual std::tm LocalTime() = 0;
};

// The real clock.
ModemClock& SystemClock();

}  // namespace modem
