/*
 * Provides the real ModemClock: one function-local RealClock, built on first use, that sleeps the
 * calling thread, counts milliseconds on the steady clock and reads local time.
 */
#include "modem/modem_clock.h"

#include <chrono>
#include <thread>

namespace modem {

namespace {

class RealClock : public ModemClock {
  public:
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Steady-clock differences stay valid when the wall clock is changed.
    uint64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::tm LocalTime() override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the local struct instead of shared static storage.
        localtime_r(&now, &local);
        return local;
    }
};

}  // namespace

ModemClock& SystemClock() {
    static RealClock clock;
    return clock;
}

}  // namespace modem
