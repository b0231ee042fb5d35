/*
 * Runs one thread that takes each request and calls the unplug callback outside the lock. It then
 * waits the requested time and calls the plug callback, unless a stop or a newer request cuts the
 * wait short.
 */
#include "replug_scheduler.h"

#include <chrono>

namespace zsim {

ReplugScheduler::ReplugScheduler(std::function<void()> unplug, std::function<void()> plug)
    : unplug_(std::move(unplug)), plug_(std::move(plug)) {}

ReplugScheduler::~ReplugScheduler() {
    Stop();
}

void ReplugScheduler::Start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    // Clearing these drops a stop flag or request left over from before an earlier Stop.
    stopping_ = false;
    pending_.reset();
    thread_ = std::thread([this] { Run(); });
}

void ReplugScheduler::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReplugScheduler::Request(int replugAfterMs) {
    {
        std::lock_guard lock(mutex_);
        pending_ = replugAfterMs;
    }
    changed_.notify_all();
}

void ReplugScheduler::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A request made before the thread first waits is still seen, because the predicate checks
        // pending_ before blocking.
        changed_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) return;
        const int replugAfterMs = *pending_;
        pending_.reset();
        busy_ = true;
        lock.unlock();
        unplug_();
        lock.lock();
        // Example: Request(0) unplugs and stays off. Request(3000) followed by Request(0) within
        // those 3000 ms wakes the wait, skips the plug, unplugs again and stays off.
        if (replugAfterMs <= 0) {
            busy_ = false;
            continue;
        }
        const bool interrupted =
            changed_.wait_for(lock, std::chrono::milliseconds(replugAfterMs),
                              [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) return;
        if (interrupted) continue;  // a newer request decides
        lock.unlock();
        plug_();
        lock.lock();
        busy_ = false;
    }
}

bool ReplugScheduler::Idle() const {
    std::lock_guard lock(mutex_);
    return !pending_.has_value() && !busy_;
}

}  // namespace zsim
