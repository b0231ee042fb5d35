// Smooths the modem's wcdma_rssi readings for the signal bars: a ring of the
// last five readings and their mean. The ring starts at zero and is never
// cleared, so the first readings after program start are pulled down.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace app {

class SignalFilter {
  public:
    // Stores one reading (99, "not detectable", counts as 0) and returns the
    // integer mean of the five slots.
    uint8_t Feed(uint8_t rssi);

  private:
    std::mutex mutex_;
    std::array<uint8_t, 5> ring_{};
    size_t next_ = 0;
};

// The one filter of the program: it outlives every worker.
SignalFilter& ProcessSignalFilter();

}  // namespace app
