/*
 * Reads a key's values without a lock. UpdateValues changes them by taking the key's exclusive
 * lock file, then reading, editing and atomically writing the file back while still locked.
 */
#include "platform/registry_value_store.h"

#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"

namespace platform::reg {

namespace fs = std::filesystem;

namespace {

bool FolderExists(const fs::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

fs::path LockFileOf(const fs::path& folder) {
    return folder / kLockFileName;
}

ValueList ReadValues(const fs::path& folder) {
    auto text = ReadWholeFile(folder / kValueFileName);
    return text ? ValueList::Parse(*text) : ValueList{};
}

long UpdateValues(const fs::path& folder, const std::function<Change(ValueList&)>& edit) {
    FileLock lock(LockFileOf(folder), LockKind::Exclusive);
    // When the lock cannot be taken, an existing folder gives kAccessDenied and a missing one
    // gives kKeyDeleted.
    if (!lock.Held()) return FolderExists(folder) ? kAccessDenied : kKeyDeleted;
    ValueList values = ReadValues(folder);
    // Keep writes no file, leaving the value file untouched.
    if (edit(values) == Change::Keep) {
        RemoveDeadWritersTemporaries(lock, folder / kValueFileName);
        return kSuccess;
    }
    if (WriteFileAtomically(lock, folder / kValueFileName, values.Format())) return kSuccess;
    return FolderExists(folder) ? kAccessDenied : kKeyDeleted;
}

}  // namespace platform::reg
