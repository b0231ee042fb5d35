// The installed driver information files that name the modem maker: every
// file directly in the Windows directory's "inf" folder of the machine root
// whose contents hold the maker's name (without case, zero bytes ignored).
// Sub-folders are not searched. Links are followed only while they stay in
// the machine root; a matching link is removed itself, never its target.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "driverremoval/key_tree_removal.h"

namespace driverremoval {

// "windows/inf" below the machine root.
inline constexpr const char* kInfFolder = "windows/inf";

// Names of the entries of the inf folder whose contents hold `text`; an
// entry that cannot be opened as a file does not match.
std::vector<std::string> FindFilesContaining(const std::filesystem::path& machineRoot,
                                             const std::string& text);

// Finds the matching files first, then deletes each; failures are skipped.
// Returns the full paths of the files deleted.
std::vector<std::filesystem::path> DeleteFilesContaining(const std::filesystem::path& machineRoot,
                                                         const std::string& text,
                                                         RemovalObserver* observer = nullptr);

}  // namespace driverremoval
