#include "driverremoval/key_tree_removal.h"

#include <sys/stat.h>

#include <optional>

namespace driverremoval {

namespace reg = platform::reg;

namespace {

constexpr uint32_t kOwnerRights = S_IRUSR | S_IWUSR | S_IXUSR;

std::string JoinPath(const std::string& parentPath, const std::string& subKey) {
    return parentPath.empty() ? subKey : parentPath + "\\" + subKey;
}

// Widens the open key for its owner. The old security when it was changed;
// nothing when it needed no change or could not be changed (not our key).
std::optional<uint32_t> Widen(const reg::Key& key, const std::string& keyPath,
                              RemovalObserver* observer) {
    uint32_t mode = 0;
    if (reg::GetKeyMode(key, mode) != reg::kSuccess) return std::nullopt;
    const uint32_t widened = WidenedMode(mode);
    if (widened == mode) return std::nullopt;
    if (reg::SetKeyMode(key, widened) != reg::kSuccess) return std::nullopt;
    if (observer) observer->KeyWidened(keyPath, mode, widened);
    return mode;
}

// A key that stays gets back the security it had before it was widened.
void Restore(const reg::Key& key, const std::optional<uint32_t>& oldMode,
             const std::string& keyPath, RemovalObserver* observer) {
    if (!oldMode) return;
    if (reg::SetKeyMode(key, *oldMode) == reg::kSuccess && observer)
        observer->KeyRestored(keyPath, *oldMode);
}

}  // namespace

uint32_t WidenedMode(uint32_t mode) {
    return mode | kOwnerRights;
}

long DeleteKeyTree(const reg::Key* parent, const std::string& subKey, GrantAccess grant,
                   RemovalObserver* observer, const std::string& parentPath) {
    if (subKey.empty()) return reg::kBadKey;
    const std::string keyPath = JoinPath(parentPath, subKey);

    reg::Key key;
    if (long result = reg::OpenKey(parent, subKey, kRemovalAccess, key); result != reg::kSuccess)
        return result;
    std::optional<uint32_t> oldMode;
    if (grant == GrantAccess::Yes) oldMode = Widen(key, keyPath, observer);

    // Index 0 every time: each pass removes the first sub-key.
    for (;;) {
        std::string child;
        const long found = reg::EnumKey(key, 0, child);
        if (found == reg::kNoMoreItems) break;
        long result = found;
        if (result == reg::kSuccess) result = DeleteKeyTree(&key, child, grant, observer, keyPath);
        if (result != reg::kSuccess) {
            Restore(key, oldMode, keyPath, observer);
            return result;
        }
    }

    const long deleted = reg::DeleteKey(parent, subKey);
    if (observer) observer->KeyDeleted(keyPath, deleted);
    if (deleted != reg::kSuccess) Restore(key, oldMode, keyPath, observer);
    return deleted;
}

}  // namespace driverremoval
