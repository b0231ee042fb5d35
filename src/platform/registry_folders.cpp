/*
 * Maps a key folder's sub-folders to sub-keys. One readdir scan passes each sub-folder name to a
 * visitor that may stop it early, skipping dot entries and symbolic links. The lookup, the listing
 * and the emptiness check are all visitors over that one scan.
 */
#include "platform/registry_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/registry_names.h"

namespace platform::reg {

namespace fs = std::filesystem;

namespace {

bool IsDirectoryEntry(const fs::path& folder, const dirent& entry) {
    if (std::strcmp(entry.d_name, ".") == 0 || std::strcmp(entry.d_name, "..") == 0) return false;
    if (entry.d_type == DT_DIR) return true;
    // Any other known type, DT_LNK included, is not a key; lstat is paid only when the file system
    // left the type unknown.
    if (entry.d_type != DT_UNKNOWN) return false;
    // Some file systems do not fill d_type. A symbolic link is never a key.
    struct stat st {};
    return ::lstat((folder / entry.d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Calls `visit` with the name of every sub-folder; false when unreadable.
template <typename Visit>
bool ForEachSubFolder(const fs::path& folder, Visit visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDirectoryEntry(folder, *entry)) {
            if (!visit(std::string_view(entry->d_name))) break;
        }
    }
    ::closedir(dir);
    return true;
}

}  // namespace

std::optional<fs::path> FindSubKeyFolder(const fs::path& folder, std::string_view name) {
    std::optional<std::string> exact;
    std::optional<std::string> folded;
    ForEachSubFolder(folder, [&](std::string_view entry) {
        // An exact byte match wins at once. Otherwise the smallest case-insensitive match in
        // LessIgnoringCase order is kept, so with "Foo" and "FOO" both present, "foo" finds "FOO"
        // whatever order readdir gives.
        if (entry == name) {
            exact = std::string(entry);
            return false;
        }
        if (EqualsIgnoringCase(entry, name) && (!folded || LessIgnoringCase(entry, *folded)))
            folded = std::string(entry);
        return true;
    });
    if (exact) return folder / *exact;
    if (folded) return folder / *folded;
    return std::nullopt;
}

bool ListSubKeyNames(const fs::path& folder, std::vector<std::string>& names) {
    names.clear();
    const bool readable = ForEachSubFolder(folder, [&](std::string_view entry) {
        names.emplace_back(entry);
        return true;
    });
    // Sorting after the scan makes the order independent of readdir, so an index names the same
    // sub-key while the folder is unchanged.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
    return readable;
}

bool HasSubKeys(const fs::path& folder) {
    bool found = false;
    // Stops at the first sub-folder; an unreadable folder counts as having none.
    ForEachSubFolder(folder, [&](std::string_view) {
        found = true;
        return false;
    });
    return found;
}

std::optional<unsigned> FolderMode(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 07777);
}

}  // namespace platform::reg
