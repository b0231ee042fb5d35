#include "platform/machine_root.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path DefaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "zanto" / "machine";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "zanto" / "machine";
    return fs::temp_directory_path() / "zanto-machine";
}

fs::path Sub(const char* name) {
    fs::path dir = MachineRoot::Path() / name;
    MachineRoot::EnsureDir(dir);
    return dir;
}

}  // namespace

fs::path MachineRoot::Path() {
    // Read every time: tests and the simulator switch roots within one process.
    const char* named = std::getenv(kMachineRootVariable);
    fs::path root = (named && *named) ? fs::path(named) : DefaultRoot();
    EnsureDir(root);
    return root;
}

fs::path MachineRoot::RegistryDir() {
    fs::path dir = Path() / "registry" / "HKLM";
    EnsureDir(dir);
    return dir;
}

fs::path MachineRoot::WindowsDir() {
    return Sub("windows");
}
fs::path MachineRoot::DosDevicesDir() {
    return Sub("dosdevices");
}
fs::path MachineRoot::RunDir() {
    return Sub("run");
}
fs::path MachineRoot::DialUpDir() {
    return Sub("ras");
}

void MachineRoot::EnsureDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    if (dir.has_parent_path() && dir.parent_path() != dir) EnsureDir(dir.parent_path());
    ::mkdir(dir.c_str(), 0700);
}

}  // namespace platform
