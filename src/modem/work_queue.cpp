/*
 * Implements WorkQueue on a deque of identifiers. Each operation holds the mutex for its whole
 * body, so a find-then-erase or an empty-check-then-pop cannot interleave with another thread's
 * push.
 */
#include "modem/work_queue.h"

#include <algorithm>

#include "modem/work_ids.h"

namespace modem {

// Head puts the identifier ahead of everything already queued, so it runs next; Tail places it
// behind the rest.
void WorkQueue::Push(uint16_t work, QueueEnd end) {
    std::lock_guard lock(mutex_);
    if (end == QueueEnd::Head)
        items_.push_front(work);
    else
        items_.push_back(work);
}

// Only the first equal entry goes, and a duplicate further back stays queued.
bool WorkQueue::Remove(uint16_t work) {
    std::lock_guard lock(mutex_);
    auto it = std::find(items_.begin(), items_.end(), work);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

bool WorkQueue::Contains(uint16_t work) const {
    std::lock_guard lock(mutex_);
    return std::find(items_.begin(), items_.end(), work) != items_.end();
}

std::optional<uint16_t> WorkQueue::TakeHead() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    uint16_t head = items_.front();
    items_.pop_front();
    return head;
}

void WorkQueue::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

size_t WorkQueue::Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace modem
