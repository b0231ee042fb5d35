// Key folders on disk: a sub-key is a sub-folder of its key's folder, found
// by a case-insensitive match of the folder names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::reg {

// The sub-folder that stands for sub-key `name`: an exact match when there is
// one, otherwise the first case-insensitive match in name order.
std::optional<std::filesystem::path> FindSubKeyFolder(const std::filesystem::path& folder,
                                                      std::string_view name);

// Names of the sub-key folders in enumeration order (case-insensitive name
// order). False when the folder cannot be read.
bool ListSubKeyNames(const std::filesystem::path& folder, std::vector<std::string>& names);

bool HasSubKeys(const std::filesystem::path& folder);

// The folder's permission bits, or nothing when it does not exist.
std::optional<unsigned> FolderMode(const std::filesystem::path& folder);

}  // namespace platform::reg
