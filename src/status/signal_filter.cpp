/*
 * Stores each reading in a five-slot ring under a lock and returns the slots' mean.
 */
#include "status/signal_filter.h"

namespace app {

namespace {

constexpr uint8_t kNotDetectable = 99;

}  // namespace

uint8_t SignalFilter::Feed(uint8_t rssi) {
    std::lock_guard lock(mutex_);
    ring_[next_] = rssi == kNotDetectable ? 0 : rssi;
    next_ = (next_ + 1) % ring_.size();
    unsigned sum = 0;
    for (uint8_t value : ring_) sum += value;
    // Integer division truncates: readings 10,10,10,10,12 give 52/5 = 10.
    return static_cast<uint8_t>(sum / ring_.size());
}

SignalFilter& ProcessSignalFilter() {
    static SignalFilter filter;
    return filter;
}

}  // namespace app
