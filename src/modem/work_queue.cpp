#include "modem/work_queue.h"

#include <algorithm>

#include "modem/work_ids.h"

namespace modem {

void WorkQueue::Push(uint16_t work, QueueEnd end) {
    std::lock_guard lock(mutex_);
    if (end == QueueEnd::Head)
        items_.push_front(work);
    else
        items_.push_back(work);
}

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

bool IsAcceptedWork(uint16_t work, bool dialPadOpen) {
    auto in = [work](uint16_t low, uint16_t high) { return work >= low && work <= high; };
    if (work == 4) return dialPadOpen;
    return in(1, 3) || in(5, 6) || work == 8 || work == 9 || work == 16 || work == 23 ||
           in(26, 28) || in(33, 64) || work == 67 || in(69, 75) || in(77, 80) || in(148, 150) ||
           work == 4095 || in(0x8001, 0x8008) || in(0x800A, 0x8010) || work == DM_END_WORK ||
           work == DM_DEVICE_NULL;
}

}  // namespace modem
