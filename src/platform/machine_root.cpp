/*
 * Resolves the shared machine folder and hands out its subfolders. A root is fixed as an absolute,
 * normalized path when built, and each folder accessor creates its directory chain on demand
 * before returning it. One process-wide root sits behind a mutex: CurrentMachineRoot builds it
 * from the environment on first use unless UseMachineRoot installed one before.
 */
#include "platform/machine_root.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path DefaultRoot() {
    // Empty variables count as unset, so the next fallback is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "zanto" / "machine";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "zanto" / "machine";
    return fs::temp_directory_path() / "zanto-machine";
}

std::mutex installedMutex;
std::optional<MachineRoot> installed;

}  // namespace

MachineRoot::MachineRoot(fs::path folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // If the path cannot be made absolute, the given one is kept, still normalized.
    folder_ = (ec ? folder : absolute).lexically_normal();
}

MachineRoot MachineRoot::FromEnvironment() {
    const char* named = std::getenv(kMachineRootVariable);
    return MachineRoot((named && *named) ? fs::path(named) : DefaultRoot());
}

fs::path MachineRoot::Path() const {
    EnsureDir(folder_);
    return folder_;
}

fs::path MachineRoot::Sub(const char* name) const {
    fs::path dir = folder_ / name;
    EnsureDir(dir);
    return dir;
}

fs::path MachineRoot::RegistryDir() const {
    fs::path dir = folder_ / "registry" / "HKLM";
    EnsureDir(dir);
    return dir;
}
fs::path MachineRoot::WindowsDir() const {
    return Sub("windows");
}
fs::path MachineRoot::DosDevicesDir() const {
    return Sub("dosdevices");
}
fs::path MachineRoot::RunDir() const {
    return Sub("run");
}
fs::path MachineRoot::DialUpDir() const {
    return Sub("ras");
}

void MachineRoot::EnsureDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    // Parents are made first; the check against the path itself stops the recursion at "/". mkdir
    // errors are ignored, so a folder another process just made is fine.
    if (dir.has_parent_path() && dir.parent_path() != dir) EnsureDir(dir.parent_path());
    ::mkdir(dir.c_str(), 0700);
}

void UseMachineRoot(const MachineRoot& root) {
    std::lock_guard lock(installedMutex);
    installed = root;
}

MachineRoot CurrentMachineRoot() {
    std::lock_guard lock(installedMutex);
    // The environment's root is filled in lazily once; the caller gets a copy.
    if (!installed) installed = MachineRoot::FromEnvironment();
    return *installed;
}

}  // namespace platform
