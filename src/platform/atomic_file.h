// Whole-file replacement that a reader never sees half done: write a
// temporary file beside the target, fsync it, rename it over the target,
// fsync the folder so that the rename itself survives a power loss.
//
// Every writer of a target holds one exclusive lock while it writes (the
// FileLock passed in). A temporary file of the target found while that lock
// is held therefore belongs to a writer that died before its rename; the
// next write removes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_lock.h"

namespace platform {

// Replaces `target` with `contents`; the file gets `mode` when it is created.
// `writersLock` is the exclusive lock every writer of `target` holds.
bool WriteFileAtomically(const FileLock& writersLock, const std::filesystem::path& target,
                         const std::string& contents, unsigned mode = 0600);

// The same for a writer without a lock of its own: takes the exclusive lock
// "<target>.lock" around the write.
bool WriteFileAtomically(const std::filesystem::path& target, const std::string& contents,
                         unsigned mode = 0600);

// Removes the temporary files of `target` that writers left behind (the
// names WriteFileAtomically gives them). Needs the writers' lock as above.
// Returns how many were removed.
int RemoveDeadWritersTemporaries(const FileLock& writersLock, const std::filesystem::path& target);

// Writes all of `data` to `fd`, going on after short writes and signals.
bool WriteAll(int fd, const std::string& data);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace platform
