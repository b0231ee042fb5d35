/*
 * Adding a watcher first drops, under the watchers mutex, those that already finished.
 */
#include "platform/registry_key_state.h"

#include <algorithm>

namespace platform::reg {

void KeyState::AddWatcher(std::unique_ptr<ChangeWatcher> watcher) {
    std::lock_guard lock(watchersMutex_);
    std::erase_if(watchers_, [](const std::unique_ptr<ChangeWatcher>& w) { return w->Finished(); });
    watchers_.push_back(std::move(watcher));
}

}  // namespace platform::reg
