/*
 * Chooses the folder the program works in and fills it. PrepareProgramFolder keeps the
 * executable's folder unless that folder holds the installed marker. If it does, the user folder
 * is created and each delivered file found there is placed in it, either as a private copy through
 * CopyIfMissing or as a symbolic link through LinkTo. Each failure is logged and the loop carries
 * on.
 */
#include "startup/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "log/debug_log.h"
#include "platform/atomic_file.h"
#include "platform/machine_root.h"

namespace app {

namespace fs = std::filesystem;

namespace {

enum class Delivery { WritableCopy, Link };

struct DeliveredFile {
    const char* name;
    Delivery delivery;
};

// The traffic files join as writable copies once they are delivered.
constexpr DeliveredFile kDeliveredFiles[] = {
    {"HSDPA.mdb", Delivery::WritableCopy},
    {"Zantologo.bmp", Delivery::Link},
    {"Brisel", Delivery::Link},
};

std::string WithSlash(std::string folder) {
    // An empty folder becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool CopyIfMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // symlink_status also sees a dangling link, so anything already at the destination, even a
    // broken link, is kept and never overwritten.
    if (fs::exists(fs::symlink_status(to, ec))) return true;
    const std::optional<std::string> bytes = platform::ReadWholeFile(from);
    return bytes && platform::WriteFileAtomically(to, *bytes, 0600);
}

bool LinkTo(const fs::path& target, const fs::path& link) {
    std::error_code ec;
    if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target) return true;
    if (fs::exists(fs::symlink_status(link, ec)) && !fs::is_symlink(link, ec))
        return true;  // the user's own file stays
    // Only a link pointing elsewhere, or no entry at all, gets here; it is removed and recreated,
    // and only the creation's error decides the result.
    fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    return !ec;
}

}  // namespace

fs::path UserProgramFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "zanto" / "program";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "zanto" / "program";
    // Last resort when neither variable is set: a per-user folder in the temporary directory, so
    // uid 1000 gives zanto-program-1000.
    return fs::temp_directory_path() / ("zanto-program-" + std::to_string(::getuid()));
}

std::string PrepareProgramFolder(const std::string& executableFolder, const fs::path& userFolder) {
    const fs::path installed = WithSlash(executableFolder);
    std::error_code ec;
    if (!fs::exists(installed / kInstalledMarker, ec)) return installed.string();

    platform::MachineRoot::EnsureDir(userFolder);
    for (const DeliveredFile& file : kDeliveredFiles) {
        const fs::path from = installed / file.name;
        const fs::path to = userFolder / file.name;
        if (!fs::exists(from, ec)) continue;
        const bool done =
            file.delivery == Delivery::WritableCopy ? CopyIfMissing(from, to) : LinkTo(from, to);
        if (!done)
            DebugLog(LEVEL_ERR, "program folder: %s could not be placed in %s", file.name,
                     userFolder.c_str());
    }
    return WithSlash(userFolder.string());
}

}  // namespace app
