/*
 * Implements the event as a mutex-guarded flag, a pulse counter and one condition variable; Set
 * and Pulse notify all waiters for a manual event and one for an auto event.
 */
#include "platform/event.h"

namespace platform {

Event::Event(ResetMode mode, InitialState initial)
    : mode_(mode), signalled_(initial == InitialState::Signalled) {}

void Event::Set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    // Notification happens after the lock is released.
    if (mode_ == ResetMode::Manual)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

void Event::Pulse() {
    {
        std::lock_guard lock(mutex_);
        ++pulses_;
        signalled_ = false;
    }
    if (mode_ == ResetMode::Manual)
        changed_.notify_all();
    else
        changed_.notify_one();
}

bool Event::Wait(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const uint64_t pulsesAtStart = pulses_;
    // A waiter also wakes when the pulse count moved since it began, so a pulse that clears the
    // flag at once still releases it.
    auto ready = [&] { return signalled_ || pulses_ != pulsesAtStart; };
    bool got;
    if (timeoutMs == kInfinite) {
        changed_.wait(lock, ready);
        got = true;
    } else {
        got = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    // Only the waiter that takes a set auto event clears the flag; one released by a pulse leaves
    // it as is.
    if (got && signalled_ && mode_ == ResetMode::Auto) signalled_ = false;
    return got;
}

bool Event::IsSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

}  // namespace platform
