#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_lock.h"
#include "platform/machine_root.h"
#include "platform/registry_folders.h"
#include "platform/registry_key_state.h"
#include "platform/registry_names.h"
#include "platform/registry_value_store.h"
#include "platform/registry_watcher.h"

namespace platform::reg {

namespace fs = std::filesystem;

namespace {

// Rights that change the key; they need the folder's owner-write bit. The
// right to change the key's security is not among them: the owner keeps it,
// so a key that lost its write bit can still be widened again.
constexpr uint32_t kWriteRights = kSetValue | kCreateSubKey | kDelete;

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericExecute = 0x20000000;
constexpr uint32_t kGenericAll = 0x10000000;

constexpr uint32_t kKnownNotifyFilters =
    kNotifyName | kNotifyAttributes | kNotifyLastSet | kNotifySecurity;
constexpr uint32_t kNotifyThreadAgnostic = 0x10000000;  // no meaning here: watchers own threads

// A sub-key can vanish between finding its parent and creating it below;
// creation starts over from the base that many times before giving up.
constexpr int kCreateAttempts = 8;
// A key being deleted can get a new lock or value file from a writer that
// raced with us; the cleanup is repeated that many times.
constexpr int kDeleteAttempts = 16;

uint32_t MapGenericRights(uint32_t access) {
    if (access & kGenericRead) access |= kRead;
    if (access & kGenericExecute) access |= kRead;
    if (access & kGenericWrite) access |= kWrite;
    if (access & kGenericAll) access |= kAllAccess;
    return access;
}

bool OwnerWritable(unsigned mode) {
    return (mode & S_IWUSR) != 0;
}

// The folder that a call's sub-key path starts from.
long BaseFolder(const Key* parent, fs::path& base) {
    if (parent == nullptr) {
        base = CurrentMachineRoot().RegistryDir();
        return kSuccess;
    }
    const KeyState* state = KeyAccess::StateOf(*parent);
    if (state == nullptr) return kBadKey;
    base = state->Folder();
    return FolderMode(base) ? kSuccess : kKeyDeleted;
}

long ResolveExisting(const fs::path& base, const std::vector<std::string>& parts,
                     fs::path& folder) {
    folder = base;
    for (const std::string& part : parts) {
        auto found = FindSubKeyFolder(folder, part);
        if (!found) return kFileNotFound;
        folder = *found;
    }
    return kSuccess;
}

long OpenFolder(const fs::path& folder, uint32_t access, Key& out) {
    auto mode = FolderMode(folder);
    if (!mode) return kFileNotFound;
    access = MapGenericRights(access);
    if ((access & kWriteRights) && !OwnerWritable(*mode)) return kAccessDenied;
    KeyAccess::Adopt(out, std::make_unique<KeyState>(folder, access));
    return kSuccess;
}

// Creates sub-key `name` in `folder` (or finds it, when another thread or
// process was quicker). The parent's lock makes the look-up and the mkdir one
// step, so two creators with different case end up with one folder.
long CreateSubKeyFolder(const fs::path& folder, const std::string& name, fs::path& created) {
    if (!IsStorableKeyName(name)) return kInvalidParameter;
    FileLock lock(LockFileOf(folder), LockKind::Exclusive);
    if (!lock.Held()) return FolderMode(folder) ? kAccessDenied : kKeyDeleted;
    if (auto found = FindSubKeyFolder(folder, name)) {
        created = *found;
        return kSuccess;
    }
    if (::mkdir((folder / name).c_str(), 0700) == 0) {
        created = folder / name;
        return kSuccess;
    }
    if (errno == ENOENT) return kKeyDeleted;
    if (errno == EEXIST) {
        // Made by someone who does not take the lock (a hand-made folder).
        if (auto found = FindSubKeyFolder(folder, name)) {
            created = *found;
            return kSuccess;
        }
    }
    return kAccessDenied;
}

// One pass over the path, creating what is missing.
long CreatePath(const fs::path& base, const std::vector<std::string>& parts,
                const KeyState* parentState, fs::path& folder) {
    folder = base;
    for (const std::string& part : parts) {
        if (auto found = FindSubKeyFolder(folder, part)) {
            folder = *found;
            continue;
        }
        // Directly below an open key the handle's rights decide; further
        // down, the security (mode) of the key that gets the new sub-key.
        if (folder == base && parentState != nullptr) {
            if (!parentState->Grants(kCreateSubKey)) return kAccessDenied;
        } else {
            auto mode = FolderMode(folder);
            if (!mode) return kKeyDeleted;
            if (!OwnerWritable(*mode)) return kAccessDenied;
        }
        fs::path created;
        if (long result = CreateSubKeyFolder(folder, part, created); result != kSuccess)
            return result;
        folder = created;
    }
    return kSuccess;
}

void RemoveFilesIn(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const fs::path path = folder / entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

long DeleteKeyFolder(const fs::path& folder) {
    // Removing the folder needs write and search rights on its parent.
    // Without them the key would lose its values and still stay, so it is
    // refused before anything in it is touched.
    if (::faccessat(AT_FDCWD, folder.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return kAccessDenied;
    // The key's lock keeps value writers and sub-key creators out while the
    // folder is emptied and removed.
    FileLock lock(LockFileOf(folder), LockKind::Exclusive);
    if (!lock.Held()) return FolderMode(folder) ? kAccessDenied : kFileNotFound;
    for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
        if (HasSubKeys(folder)) return kAccessDenied;
        RemoveFilesIn(folder);
        if (::rmdir(folder.c_str()) == 0) return kSuccess;
        if (errno == ENOENT) return kFileNotFound;
        if (errno != ENOTEMPTY && errno != EEXIST) return kAccessDenied;
    }
    return kAccessDenied;
}

// The stored value behind a query, after the checks every query shares.
long LoadValue(const Key& key, const std::string& name, StoredValue& value) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kQueryValue)) return kAccessDenied;
    ValueList values = ReadValues(state->Folder());
    const StoredValue* found = values.Find(name);
    if (found == nullptr) return kFileNotFound;
    value = *found;
    return kSuccess;
}

// The bytes a caller's buffer receives: a little-endian DWORD, or the string
// with its terminating zero.
std::string ValueBytes(const StoredValue& value) {
    if (value.type == ValueType::String) return value.text + '\0';
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value.dword >> (8 * i)) & 0xFF);
    return bytes;
}

long StoreValue(const Key& key, StoredValue value) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kSetValue)) return kAccessDenied;
    return UpdateValues(state->Folder(), [&](ValueList& values) {
        values.Set(std::move(value));
        return Change::Write;
    });
}

}  // namespace

Key::Key() noexcept = default;

Key::Key(Key&& other) noexcept : state_(std::move(other.state_)) {}

Key& Key::operator=(Key&& other) noexcept {
    if (this != &other) {
        Close();
        state_ = std::move(other.state_);
    }
    return *this;
}

Key::~Key() {
    Close();
}

void Key::Close() {
    state_.reset();
}

long OpenMachineKey(const MachineRoot& root, uint32_t access, Key& out) {
    return OpenFolder(root.RegistryDir(), access, out);
}

long OpenKey(const Key* parent, const std::string& subKey, uint32_t access, Key& out) {
    fs::path base;
    if (long result = BaseFolder(parent, base); result != kSuccess) return result;
    fs::path folder;
    if (long result = ResolveExisting(base, SplitKeyPath(subKey), folder); result != kSuccess)
        return result;
    return OpenFolder(folder, access, out);
}

long CreateKey(const Key* parent, const std::string& subKey, uint32_t access, Key& out) {
    const auto parts = SplitKeyPath(subKey);
    const KeyState* parentState = parent ? KeyAccess::StateOf(*parent) : nullptr;
    long result = kKeyDeleted;
    fs::path folder;
    for (int attempt = 0; attempt < kCreateAttempts && result == kKeyDeleted; ++attempt) {
        fs::path base;
        result = BaseFolder(parent, base);
        if (result != kSuccess) return result;
        result = CreatePath(base, parts, parentState, folder);
    }
    if (result != kSuccess) return result;
    return OpenFolder(folder, access, out);
}

long QueryValue(const Key& key, const std::string& name, ValueType* type, void* data,
                uint32_t* size) {
    if (data != nullptr && size == nullptr) return kInvalidParameter;
    StoredValue value;
    if (long result = LoadValue(key, name, value); result != kSuccess) return result;
    const std::string bytes = ValueBytes(value);
    const auto needed = static_cast<uint32_t>(bytes.size());
    if (type != nullptr) *type = value.type;
    if (data == nullptr) {
        if (size != nullptr) *size = needed;
        return kSuccess;
    }
    const bool fits = *size >= needed;
    *size = needed;
    if (!fits) return kMoreData;
    std::memcpy(data, bytes.data(), needed);
    return kSuccess;
}

long QueryDword(const Key& key, const std::string& name, uint32_t& value) {
    StoredValue stored;
    if (long result = LoadValue(key, name, stored); result != kSuccess) return result;
    if (stored.type != ValueType::Dword) return kInvalidParameter;
    value = stored.dword;
    return kSuccess;
}

long QueryString(const Key& key, const std::string& name, std::string& value, uint32_t bufferSize) {
    StoredValue stored;
    if (long result = LoadValue(key, name, stored); result != kSuccess) return result;
    if (stored.type != ValueType::String) return kInvalidParameter;
    if (stored.text.size() + 1 > bufferSize) return kMoreData;
    value = std::move(stored.text);
    return kSuccess;
}

long SetDword(const Key& key, const std::string& name, uint32_t value) {
    return StoreValue(key, StoredValue::Dword(name, value));
}

long SetString(const Key& key, const std::string& name, const std::string& value) {
    return StoreValue(key, StoredValue::String(name, value));
}

long SetValues(const Key& key, const std::vector<ValueToSet>& values,
               const std::vector<std::string>& deletes) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kSetValue)) return kAccessDenied;
    return UpdateValues(state->Folder(), [&](ValueList& stored) {
        for (const ValueToSet& value : values) {
            if (const uint32_t* dword = std::get_if<uint32_t>(&value.data))
                stored.Set(StoredValue::Dword(value.name, *dword));
            else
                stored.Set(StoredValue::String(value.name, std::get<std::string>(value.data)));
        }
        for (const std::string& name : deletes) stored.Remove(name);
        return Change::Write;
    });
}

long DeleteValue(const Key& key, const std::string& name) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kSetValue)) return kAccessDenied;
    bool found = false;
    long result = UpdateValues(state->Folder(), [&](ValueList& values) {
        found = values.Remove(name);
        return found ? Change::Write : Change::Keep;
    });
    if (result != kSuccess) return result;
    return found ? kSuccess : kFileNotFound;
}

long EnumKey(const Key& key, uint32_t index, std::string& name) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kEnumerateSubKeys)) return kAccessDenied;
    std::vector<std::string> names;
    if (!ListSubKeyNames(state->Folder(), names)) return kKeyDeleted;
    if (index >= names.size()) return kNoMoreItems;
    name = names[index];
    return kSuccess;
}

long EnumValueNames(const Key& key, std::vector<std::string>& names) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kQueryValue)) return kAccessDenied;
    const ValueList values = ReadValues(state->Folder());
    names.clear();
    for (const StoredValue& value : values.Values()) names.push_back(value.name);
    return kSuccess;
}

long DeleteKey(const Key* parent, const std::string& subKey) {
    fs::path base;
    if (long result = BaseFolder(parent, base); result != kSuccess) return result;
    const auto parts = SplitKeyPath(subKey);
    // The root cannot go, and a key is not deleted through its own handle.
    if (parts.empty()) return parent ? kInvalidParameter : kAccessDenied;
    fs::path folder;
    if (long result = ResolveExisting(base, parts, folder); result != kSuccess) return result;
    auto mode = FolderMode(folder);
    if (!mode) return kFileNotFound;
    if (!OwnerWritable(*mode)) return kAccessDenied;
    return DeleteKeyFolder(folder);
}

long NotifyChangeKeyValue(const Key& key, Subtree subtree, uint32_t filter, Event& event) {
    KeyState* state = KeyAccess::MutableStateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kNotify)) return kAccessDenied;
    filter &= ~kNotifyThreadAgnostic;
    if ((filter & kKnownNotifyFilters) == 0 || (filter & ~kKnownNotifyFilters) != 0)
        return kInvalidParameter;
    std::unique_ptr<ChangeWatcher> watcher;
    if (long result = ChangeWatcher::Start(state->Folder(), subtree, filter, event, watcher);
        result != kSuccess)
        return result;
    state->AddWatcher(std::move(watcher));
    return kSuccess;
}

long GetKeyMode(const Key& key, uint32_t& mode) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kReadControl)) return kAccessDenied;
    auto folderMode = FolderMode(state->Folder());
    if (!folderMode) return kKeyDeleted;
    mode = *folderMode;
    return kSuccess;
}

long SetKeyMode(const Key& key, uint32_t mode) {
    const KeyState* state = KeyAccess::StateOf(key);
    if (state == nullptr) return kBadKey;
    if (!state->Grants(kWriteDac)) return kAccessDenied;
    if (::chmod(state->Folder().c_str(), mode & 07777) == 0) return kSuccess;
    return errno == ENOENT ? kKeyDeleted : kAccessDenied;
}

fs::path KeyFolder(const Key& key) {
    const KeyState* state = KeyAccess::StateOf(key);
    return state ? state->Folder() : fs::path();
}

}  // namespace platform::reg
