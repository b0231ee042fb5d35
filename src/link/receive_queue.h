// The serial port's input queue: the monitor thread appends what the device
// delivers, a transaction takes it. Bytes that find the queue full are lost
// and leave a pending line error (an overrun), which the next Take reports
// by returning nothing. That Take also drops what is queued: a frame was lost
// anyway, and stale bytes left behind would keep the queue full, so that
// every later reply would overrun it again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zlink {

inline constexpr size_t kReceiveQueueSize = 4096;

class ReceiveQueue {
  public:
    // Stores what fits; returns false when bytes were lost (an overrun is
    // then pending).
    bool Append(const uint8_t* data, size_t length);
    // min(capacity, queued) bytes in arrival order; 0, the error cleared and
    // the queue emptied when a line error was pending.
    size_t Take(uint8_t* buffer, size_t capacity);
    // Empties the queue and forgets a pending line error.
    void Clear();

    void MarkLineError();
    void ClearLineError();
    bool LineErrorPending() const;
    size_t Queued() const;

  private:
    mutable std::mutex mutex_;
    std::array<uint8_t, kReceiveQueueSize> ring_{};
    size_t head_ = 0;  // index of the oldest byte
    size_t count_ = 0;
    bool lineError_ = false;
};

}  // namespace zlink
