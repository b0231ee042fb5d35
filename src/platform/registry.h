// The registry (HKEY_LOCAL_MACHINE) of the machine root, with the operations
// and Windows result numbers that the program and its peers rely on.
//
// Keys are folders under <root>/registry/HKLM; the values of a key live in the
// text file "values.reg" inside its folder (format in docs/MACHINE_ROOT.md and
// registry_value_file.h). Key and value names compare without regard to case
// (ASCII letters only: names are byte strings) and keep their case.
// Different Key objects may be used from different threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/event.h"
#include "platform/machine_root.h"

namespace platform::reg {

// Windows error numbers, as the callers test them.
enum Result : long {
    kSuccess = 0,
    kFileNotFound = 2,
    kAccessDenied = 5,
    kInvalidParameter = 87,
    kMoreData = 234,
    kNoMoreItems = 259,
    kBadKey = 1010,
    kKeyDeleted = 1018,         // the key was deleted while open
    kNoSystemResources = 1450,  // no watcher could be set up (inotify limits)
};

// Access rights asked for when a key is opened (bit values of Windows).
enum Access : uint32_t {
    kQueryValue = 0x0001,
    kSetValue = 0x0002,
    kCreateSubKey = 0x0004,
    kEnumerateSubKeys = 0x0008,
    kNotify = 0x0010,
    kDelete = 0x00010000,
    kReadControl = 0x00020000,
    kWriteDac = 0x00040000,
    kRead = 0x00020019,   // read control | query | enumerate | notify
    kWrite = 0x00020006,  // read control | set value | create sub-key
    kAllAccess = 0x000F003F,
};

enum class ValueType : uint32_t { String = 1, Dword = 4 };

// What a change notification watches (bit values of Windows).
enum NotifyFilter : uint32_t {
    kNotifyName = 0x1,        // sub-keys added or deleted
    kNotifyAttributes = 0x2,  // key attributes (the folder's mode) changed
    kNotifyLastSet = 0x4,     // values set or deleted
    kNotifySecurity = 0x8,    // key security (the folder's mode) changed
};

enum class Subtree { KeyOnly, WithSubtree };

class KeyState;  // opaque: the folder, the granted access, armed notifications

// A handle to an open key. Closing (or destroying) it ends its notifications.
class Key {
  public:
    Key() noexcept;  // closed; defined where KeyState is complete
    Key(Key&&) noexcept;
    Key& operator=(Key&&) noexcept;
    ~Key();

    bool IsOpen() const { return state_ != nullptr; }
    void Close();
    const KeyState* State() const { return state_.get(); }

  private:
    friend class KeyAccess;
    std::unique_ptr<KeyState> state_;
};

// The root key HKEY_LOCAL_MACHINE is named by an empty parent path. Every
// call takes a parent (nullptr for the root) and a sub-key path with
// backslashes, as the Windows calls do.

// HKEY_LOCAL_MACHINE of `root` as an open key, for code that carries its own
// machine root (the simulator, tools): pass it as the parent of the calls
// below instead of nullptr.
long OpenMachineKey(const MachineRoot& root, uint32_t access, Key& out);

long OpenKey(const Key* parent, const std::string& subKey, uint32_t access, Key& out);
// Opens the key, creating it and its missing parents.
long CreateKey(const Key* parent, const std::string& subKey, uint32_t access, Key& out);

// Queries a value into the caller's buffer: `size` is the buffer size on
// entry and the stored size on return (strings count their terminating zero).
// A buffer that is too small gives kMoreData and leaves it untouched; a null
// buffer only reports type and size.
long QueryValue(const Key& key, const std::string& name, ValueType* type, void* data,
                uint32_t* size);
// Convenience forms: a DWORD, and a string read through a buffer of
// `bufferSize` bytes (kMoreData when it does not fit, as the caller's fixed
// buffer would see it). A value of the other type gives kInvalidParameter.
long QueryDword(const Key& key, const std::string& name, uint32_t& value);
long QueryString(const Key& key, const std::string& name, std::string& value,
                 uint32_t bufferSize = 256);

long SetDword(const Key& key, const std::string& name, uint32_t value);
long SetString(const Key& key, const std::string& name, const std::string& value);
long DeleteValue(const Key& key, const std::string& name);

// One value of a batch: a DWORD or a string.
struct ValueToSet {
    std::string name;
    std::variant<uint32_t, std::string> data;
};
// Sets `values` and deletes the values named in `deletes` (missing ones are
// skipped) in one write of the key: a reader, or a change notification that
// wakes one, sees all of it or none of it.
long SetValues(const Key& key, const std::vector<ValueToSet>& values,
               const std::vector<std::string>& deletes = {});

// The name of sub-key number `index` (in a stable order: names compared
// without case); kNoMoreItems past the last. After a deletion index 0 names
// the next remaining sub-key.
long EnumKey(const Key& key, uint32_t index, std::string& name);
// Names of all values, in stored order.
long EnumValueNames(const Key& key, std::vector<std::string>& names);

// Deletes a key that has no sub-keys (kAccessDenied when it has some, or when
// its owner-write bit is clear): its values, its lock file and its folder.
long DeleteKey(const Key* parent, const std::string& subKey);

// Arms a one-shot notification: `event` is set at the next change of the
// key's names or values (and those below it with WithSubtree), or when the
// key itself is deleted. Re-arm after each signal. Needs kNotify access.
// Changes made after the call returns are never missed. `event` must outlive
// the key's open handle: the watcher that sets it is only joined when the
// key is closed.
long NotifyChangeKeyValue(const Key& key, Subtree subtree, uint32_t filter, Event& event);

// Key security, mapped to the folder's mode bits: a key is writable while its
// owner-write bit is set. Widening grants full control to everybody.
// Opening with kSetValue, kCreateSubKey, kDelete or kWriteDac needs that bit;
// rights are checked when a key is opened, as Windows checks them.
// GetKeyMode needs kReadControl, SetKeyMode kWriteDac.
long GetKeyMode(const Key& key, uint32_t& mode);
long SetKeyMode(const Key& key, uint32_t mode);

// The folder that stores a key (for diagnostics and tools).
std::filesystem::path KeyFolder(const Key& key);

}  // namespace platform::reg
