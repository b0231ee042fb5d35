// A Windows-style event: manual or auto reset, set, reset, pulse, and a wait
// with a time-out. The serial link, the command worker and the registry
// change notification all meet through these.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

enum class ResetMode { Manual, Auto };
enum class InitialState { NotSignalled, Signalled };

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class Event {
  public:
    explicit Event(ResetMode mode = ResetMode::Manual,
                   InitialState initial = InitialState::NotSignalled);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Releases the waiters present now (all of them for a manual event, one for
    // an auto event) and leaves the event not signalled.
    void Pulse();
    // True when the event was signalled within the time-out (kInfinite waits
    // for ever). An auto event is reset by the wait that takes it.
    bool Wait(uint32_t timeoutMs = kInfinite);
    bool IsSet() const;

  private:
    const ResetMode mode_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
    uint64_t pulses_ = 0;  // counts pulses so that a waiter can tell it was released
};

}  // namespace platform
