/*
 * Implements the state names and the request queue. Every queue operation takes the mutex; the
 * deque's front is the next request TakeFirst returns.
 */
#include "dialup/ras_requests.h"

#include <algorithm>

namespace dialup {

const char* RasStateName(uint8_t code) {
    switch (code) {
        case kRasLooking:
            return "RAS_LOOKING";
        case kRasConnect:
            return "RAS_CONNECT";
        case kRasStatus:
            return "RAS_STATUS";
        default:
            return "";
    }
}

bool RasRequestQueue::PostRasRequest(uint8_t code, QueueEnd where) {
    std::lock_guard lock(mutex_);
    // Checks run in order: with a close request queued, a connect is refused but an end is
    // accepted; after that, every post is refused. Other duplicates are allowed.
    if (code == kRasEnded) return false;
    auto queued = [this](uint8_t c) {
        return std::find(requests_.begin(), requests_.end(), c) != requests_.end();
    };
    if (queued(kRasEnd)) return false;
    if (queued(kRasClose) && code != kRasEnd) return false;
    // Head puts the code before everything queued, so it is taken next.
    if (where == QueueEnd::Head)
        requests_.push_front(code);
    else
        requests_.push_back(code);
    return true;
}

void RasRequestQueue::RemoveRasRequests(uint8_t code) {
    std::lock_guard lock(mutex_);
    if (code == kRasAllRequests) {
        requests_.clear();
        return;
    }
    // Erase-remove drops every copy of the code, not just the first.
    requests_.erase(std::remove(requests_.begin(), requests_.end(), code), requests_.end());
}

bool RasRequestQueue::HasRasRequest(uint8_t code) const {
    std::lock_guard lock(mutex_);
    return std::find(requests_.begin(), requests_.end(), code) != requests_.end();
}

std::optional<uint8_t> RasRequestQueue::TakeFirst() {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    uint8_t code = requests_.front();
    requests_.pop_front();
    return code;
}

}  // namespace dialup
