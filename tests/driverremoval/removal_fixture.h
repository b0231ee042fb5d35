// Pieces of the removal tests: keys with a given security, and running a
// piece of work as an unprivileged user (the tests run as root, for whom the
// file system refuses nothing).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace removaltest {

inline constexpr uid_t kNobody = 65534;

// Creates the key (and its parents) with a value "Mfg" and sets its
// security (the folder's mode).
void MakeKey(const std::string& path, uint32_t mode = 0700);
bool KeyExists(const std::string& path);
std::optional<uint32_t> KeyMode(const std::string& path);
// The folder of an existing key.
std::filesystem::path KeyFolderOf(const std::string& path);

bool RunningAsRoot();
// Lets everybody read and search `path` and everything below it (folders
// a+rx, files a+r); owners and write rights stay as they are.
void OpenForReading(const std::filesystem::path& path);
// Runs `work` in a child process as user and group "nobody"; its result
// becomes the child's exit status. -1 when the child did not end normally.
int RunAsNobody(const std::function<int()>& work);

}  // namespace removaltest
