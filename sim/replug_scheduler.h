// Takes the modem off the bus and back on from its own thread, for requests
// made on a port thread (the unplug fault), which cannot stop itself.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zsim {

class ReplugScheduler {
  public:
    ReplugScheduler(std::function<void()> unplug, std::function<void()> plug);
    ~ReplugScheduler();
    ReplugScheduler(const ReplugScheduler&) = delete;
    ReplugScheduler& operator=(const ReplugScheduler&) = delete;

    void Start();
    // Ends the thread; a pending re-plug is dropped.
    void Stop();
    // Unplugs soon and plugs back after `replugAfterMs` (0: stays off). A
    // newer request replaces one that is still waiting.
    void Request(int replugAfterMs);
    // Nothing requested, being carried out or waiting to plug back: the
    // modem stays as it is until the next request.
    bool Idle() const;

  private:
    void Run();

    std::function<void()> unplug_;
    std::function<void()> plug_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<int> pending_;
    bool stopping_ = false;
    bool busy_ = false;  // unplugging, or waiting to plug back
    std::thread thread_;
};

}  // namespace zsim
