// What an open Key holds: the key's folder, the rights granted when it was
// opened, and its armed change notifications.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_watcher.h"

namespace platform::reg {

class KeyState {
  public:
    KeyState(std::filesystem::path folder, uint32_t access)
        : folder_(std::move(folder)), access_(access) {}
    // Destroying the watchers cancels and joins them.
    ~KeyState() = default;

    const std::filesystem::path& Folder() const { return folder_; }
    bool Grants(uint32_t rights) const { return (access_ & rights) == rights; }

    // Keeps the watcher until the key is closed; watchers that already fired
    // are released here so that a key re-armed for a long time does not grow.
    void AddWatcher(std::unique_ptr<ChangeWatcher> watcher);

  private:
    const std::filesystem::path folder_;
    const uint32_t access_;
    std::mutex watchersMutex_;
    std::vector<std::unique_ptr<ChangeWatcher>> watchers_;
};

// Reaches the state inside a Key for the registry functions.
class KeyAccess {
  public:
    static const KeyState* StateOf(const Key& key) { return key.state_.get(); }
    static KeyState* MutableStateOf(const Key& key) { return key.state_.get(); }
    static void Adopt(Key& key, std::unique_ptr<KeyState> state) { key.state_ = std::move(state); }
};

}  // namespace platform::reg
