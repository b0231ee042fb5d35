/*
 * A fixed ring of kReceiveQueueSize bytes, guarded by one mutex and indexed by head_ and count_.
 * An overrun or an externally marked error sets lineError_, which the next Take turns into a zero
 * return that also empties the ring.
 */
#include "link/receive_queue.h"

#include <algorithm>

namespace zlink {

bool ReceiveQueue::Append(const uint8_t* data, size_t length) {
    std::lock_guard lock(mutex_);
    const size_t room = kReceiveQueueSize - count_;
    const size_t stored = std::min(room, length);
    // Example: head_ 4090 and count_ 10 put the first free slot at 4100 mod 4096, which is index
    // 4.
    size_t tail = (head_ + count_) % kReceiveQueueSize;
    for (size_t i = 0; i < stored; ++i) {
        ring_[tail] = data[i];
        tail = (tail + 1) % kReceiveQueueSize;
    }
    count_ += stored;
    if (stored < length) {
        lineError_ = true;
        return false;
    }
    return true;
}

size_t ReceiveQueue::Take(uint8_t* buffer, size_t capacity) {
    std::lock_guard lock(mutex_);
    // A pending error wins even over queued bytes, which are discarded rather than returned.
    if (lineError_) {
        lineError_ = false;
        head_ = 0;
        count_ = 0;
        return 0;
    }
    const size_t taken = std::min(capacity, count_);
    for (size_t i = 0; i < taken; ++i) {
        buffer[i] = ring_[head_];
        head_ = (head_ + 1) % kReceiveQueueSize;
    }
    count_ -= taken;
    return taken;
}

void ReceiveQueue::Clear() {
    std::lock_guard lock(mutex_);
    head_ = 0;
    count_ = 0;
    lineError_ = false;
}

void ReceiveQueue::MarkLineError() {
    std::lock_guard lock(mutex_);
    lineError_ = true;
}

void ReceiveQueue::ClearLineError() {
    std::lock_guard lock(mutex_);
    lineError_ = false;
}

bool ReceiveQueue::LineErrorPending() const {
    std::lock_guard lock(mutex_);
    return lineError_;
}

size_t ReceiveQueue::Queued() const {
    std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace zlink
