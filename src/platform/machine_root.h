// The machine root: one folder that stands for the machine-wide Windows state
// the program and its peers share (registry, Windows directory, COM device
// names, dial-up phonebook). Named by ZANTO_MACHINE_ROOT; the default is
// $XDG_DATA_HOME/zanto/machine (or ~/.local/share/zanto/machine).
// The layout is documented in docs/MACHINE_ROOT.md.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

inline constexpr const char* kMachineRootVariable = "ZANTO_MACHINE_ROOT";

class MachineRoot {
  public:
    // The root named by the environment (or the default), created on first use.
    static std::filesystem::path Path();

    static std::filesystem::path RegistryDir();    // <root>/registry/HKLM
    static std::filesystem::path WindowsDir();     // <root>/windows
    static std::filesystem::path DosDevicesDir();  // <root>/dosdevices
    static std::filesystem::path RunDir();         // <root>/run (locks, window endpoints)
    static std::filesystem::path DialUpDir();      // <root>/ras

    // Creates the folder (and parents) with owner-only rights if missing.
    static void EnsureDir(const std::filesystem::path& dir);
};

}  // namespace platform
