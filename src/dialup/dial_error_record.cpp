/*
 * A mutex orders the notifier's Record against the dial-up thread's Clear and Get; zero errors
 * return before locking.
 */
#include "dialup/dial_error_record.h"

namespace dialup {

void DialErrorRecord::Clear() {
    std::lock_guard lock(mutex_);
    first_ = {};
}

void DialErrorRecord::Record(uint32_t error, uint32_t extendedError) {
    if (error == 0) return;
    std::lock_guard lock(mutex_);
    if (first_.error != 0) return;
    first_ = {error, extendedError};
}

DialError DialErrorRecord::Get() const {
    std::lock_guard lock(mutex_);
    return first_;
}

}  // namespace dialup
