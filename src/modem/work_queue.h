// The worker's queue of work identifiers, usable at both ends. It is the one
// structure shared by all threads under a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace modem {

enum class QueueEnd { Head, Tail };

class WorkQueue {
  public:
    void Push(uint16_t work, QueueEnd end);
    // Removes the first entry equal to `work`; true when one was there.
    bool Remove(uint16_t work);
    bool Contains(uint16_t work) const;
    std::optional<uint16_t> TakeHead();
    void Clear();
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // Runs `fn` under the queue's lock (for steps that must not interleave
    // with other threads' posts).
    template <typename Fn>
    auto Locked(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return fn(items_);
    }

  private:
    mutable std::mutex mutex_;
    std::deque<uint16_t> items_;
};

}  // namespace modem
