// The values of a key on disk: "values.reg" in the key's folder, replaced
// whole by an atomic rename at every change, so readers need no lock. Writers
// read, change and write it under an exclusive lock on ".values.lock" in the
// same folder, which holds between threads and processes: no write is lost.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/registry_value_file.h"

namespace platform::reg {

inline constexpr const char* kValueFileName = "values.reg";
inline constexpr const char* kLockFileName = ".values.lock";

// The values of the key stored in `folder` (none when the file is missing).
ValueList ReadValues(const std::filesystem::path& folder);

enum class Change { Write, Keep };

// Reads the values under the key's lock, lets `edit` change them and writes
// them back when it answers Change::Write. kKeyDeleted when the folder is
// gone, kAccessDenied when the file cannot be written.
long UpdateValues(const std::filesystem::path& folder,
                  const std::function<Change(ValueList&)>& edit);

// The key's lock file (also taken while sub-keys are created in the folder
// and while the key is deleted).
std::filesystem::path LockFileOf(const std::filesystem::path& folder);

}  // namespace platform::reg
