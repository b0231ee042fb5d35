// Deletes a registry key with everything below it, bottom-up, widening each
// key's security first so that keys the driver installer locked can go.
//
// Widening is kept to what the deletion needs: the key's owner gets read,
// write and search rights on the key (the group's and everybody else's
// rights are never touched), and when the key then cannot be deleted after
// all it gets its old rights back. A failed run therefore never leaves a key
// more open than it found it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace driverremoval {

enum class GrantAccess { No, Yes };

// What a removal did, for tests and tracing; every call is optional.
class RemovalObserver {
  public:
    virtual ~RemovalObserver() = default;
    // `keyPath` is the full path below HKEY_LOCAL_MACHINE.
    virtual void KeyWidened(const std::string& /*keyPath*/, uint32_t /*oldMode*/,
                            uint32_t /*newMode*/) {}
    virtual void KeyRestored(const std::string& /*keyPath*/, uint32_t /*mode*/) {}
    virtual void KeyDeleted(const std::string& /*keyPath*/, long /*result*/) {}
    virtual void FileDeleted(const std::string& /*path*/, bool /*deleted*/) {}
};

// The access a key is opened with for its removal: read, enumerate, notify,
// read and change its security (0x60019).
inline constexpr uint32_t kRemovalAccess = platform::reg::kRead | platform::reg::kWriteDac;
static_assert(kRemovalAccess == 0x60019);

// Deletes `subKey` under `parent` (nullptr: HKEY_LOCAL_MACHINE) and all its
// sub-keys. Returns a Windows error number: 0 when the key is gone, 1010
// (bad key) for an empty sub-key name, or the first error met, after which
// nothing more is attempted. `parentPath` is only used to name keys for the
// observer.
long DeleteKeyTree(const platform::reg::Key* parent, const std::string& subKey, GrantAccess grant,
                   RemovalObserver* observer = nullptr, const std::string& parentPath = "");

// The security a widened key gets: the old one plus the owner's read, write
// and search rights.
uint32_t WidenedMode(uint32_t mode);

}  // namespace driverremoval
