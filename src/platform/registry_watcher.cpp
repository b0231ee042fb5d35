#include "platform/registry_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/registry_folders.h"
#include "platform/registry_value_store.h"

namespace platform::reg {

namespace fs = std::filesystem;

namespace {

// Everything that can change a key's names, values or mode. The noise of a
// value write (the temporary file's create, writes and chmod, the lock file)
// arrives too and is sorted out by name in Matters.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR;
constexpr uint32_t kModeFilters = kNotifyAttributes | kNotifySecurity;

}  // namespace

ChangeWatcher::ChangeWatcher(Subtree subtree, uint32_t filter, Event& event)
    : subtree_(subtree), filter_(filter), event_(event) {}

long ChangeWatcher::Start(const fs::path& folder, Subtree subtree, uint32_t filter, Event& event,
                          std::unique_ptr<ChangeWatcher>& out) {
    std::unique_ptr<ChangeWatcher> watcher(new ChangeWatcher(subtree, filter, event));
    watcher->inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watcher->cancel_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (watcher->inotify_ < 0 || watcher->cancel_ < 0) return kNoSystemResources;

    watcher->rootWatch_ = ::inotify_add_watch(watcher->inotify_, folder.c_str(), kWatchMask);
    if (watcher->rootWatch_ < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? kKeyDeleted : kNoSystemResources;
    watcher->folders_[watcher->rootWatch_] = folder;
    if (subtree == Subtree::WithSubtree) {
        std::vector<std::string> names;
        ListSubKeyNames(folder, names);
        for (const std::string& name : names) watcher->WatchTree(folder / name, Contents::Ignore);
    }

    try {
        watcher->thread_ = std::thread([w = watcher.get()] { w->Run(); });
    } catch (const std::system_error&) {
        return kNoSystemResources;
    }
    out = std::move(watcher);
    return kSuccess;
}

ChangeWatcher::~ChangeWatcher() {
    if (cancel_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(cancel_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    if (inotify_ >= 0) ::close(inotify_);
    if (cancel_ >= 0) ::close(cancel_);
}

void ChangeWatcher::Run() {
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {cancel_, POLLIN, 0}};
    bool fired = false;
    while (!fired) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents != 0) break;  // cancelled
        if (fds[0].revents & (POLLERR | POLLNVAL)) break;
        if (fds[0].revents & POLLIN) fired = ReadEvents();
    }
    if (fired) event_.Set();
    finished_ = true;
}

bool ChangeWatcher::ReadEvents() {
    alignas(inotify_event) char buffer[16 * 1024];
    bool matters = false;
    for (;;) {
        const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: everything queued was read
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            const std::string name = event->len ? std::string(event->name) : std::string();
            if (Matters(event->wd, event->mask, name)) matters = true;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (matters) break;
    }
    return matters;
}

bool ChangeWatcher::Matters(int watch, uint32_t mask, const std::string& name) {
    if (mask & IN_Q_OVERFLOW) return true;  // changes were lost: report rather than miss one
    const bool isRoot = watch == rootWatch_;
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        // The key itself went away; a sub-key's removal is reported by its
        // parent's folder below.
        if (isRoot) return true;
        if (mask & IN_IGNORED) folders_.erase(watch);
        return false;
    }
    if (name.empty()) return (mask & IN_ATTRIB) && (filter_ & kModeFilters);

    if (mask & IN_ISDIR) {
        if (mask & (IN_CREATE | IN_MOVED_TO)) {
            bool matters = (filter_ & kNotifyName) != 0;
            auto parent = folders_.find(watch);
            if (subtree_ == Subtree::WithSubtree && parent != folders_.end())
                matters = WatchTree(parent->second / name, Contents::Report) || matters;
            return matters;
        }
        // A sub-folder's own mode change is seen by its own watch (subtree).
        return (mask & (IN_DELETE | IN_MOVED_FROM)) && (filter_ & kNotifyName);
    }
    if (name == kValueFileName &&
        (mask & (IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM)))
        return (filter_ & kNotifyLastSet) != 0;
    return false;
}

bool ChangeWatcher::WatchTree(const fs::path& folder, Contents contents) {
    const int watch = ::inotify_add_watch(inotify_, folder.c_str(), kWatchMask);
    if (watch < 0) return false;  // gone again, or out of watches
    folders_[watch] = folder;

    std::vector<std::string> names;
    ListSubKeyNames(folder, names);
    // A folder that arrives with content changed the tree before our watch
    // could see it: sub-keys count as name changes, a value file as a value change.
    bool matters = false;
    if (contents == Contents::Report) {
        if (!names.empty() && (filter_ & kNotifyName)) matters = true;
        if ((filter_ & kNotifyLastSet) && ::access((folder / kValueFileName).c_str(), F_OK) == 0)
            matters = true;
    }
    for (const std::string& name : names) matters = WatchTree(folder / name, contents) || matters;
    return matters;
}

}  // namespace platform::reg
