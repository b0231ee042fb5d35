// One armed change notification of a key: inotify watches on the key's
// folder (and its sub-folders for a subtree watch) and a thread that waits
// for the first change that matters, sets the event once and ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/event.h"
#include "platform/registry.h"

namespace platform::reg {

class ChangeWatcher {
  public:
    // Sets the watches up before returning, so no later change is missed,
    // then starts the waiting thread. Returns a Result.
    static long Start(const std::filesystem::path& folder, Subtree subtree, uint32_t filter,
                      Event& event, std::unique_ptr<ChangeWatcher>& out);

    // Cancels the watch (unless it already fired) and joins the thread.
    ~ChangeWatcher();
    ChangeWatcher(const ChangeWatcher&) = delete;
    ChangeWatcher& operator=(const ChangeWatcher&) = delete;

    bool Finished() const { return finished_.load(); }

  private:
    enum class Contents { Ignore, Report };

    ChangeWatcher(Subtree subtree, uint32_t filter, Event& event);
    void Run();
    // True when a change that matters was read.
    bool ReadEvents();
    bool Matters(int watch, uint32_t mask, const std::string& name);
    // Watches `folder` (and, for a subtree, every folder below it). With
    // Contents::Report, answers whether what is already there counts as a
    // change (a folder that appeared with sub-keys or values in it).
    bool WatchTree(const std::filesystem::path& folder, Contents contents);

    const Subtree subtree_;
    const uint32_t filter_;
    Event& event_;
    int inotify_ = -1;
    int cancel_ = -1;  // eventfd written to stop the thread
    int rootWatch_ = -1;
    std::unordered_map<int, std::filesystem::path> folders_;  // by watch descriptor
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

}  // namespace platform::reg
