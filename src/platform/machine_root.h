// The machine root: one folder that stands for the machine-wide Windows state
// the program and its peers share (registry, Windows directory, COM device
// names, dial-up phonebook). The layout is documented in docs/MACHINE_ROOT.md.
//
// A program decides its root once at start (MachineRoot::FromEnvironment:
// ZANTO_MACHINE_ROOT, else $XDG_DATA_HOME/zanto/machine or
// ~/.local/share/zanto/machine) and installs it with UseMachineRoot; the
// platform layer's calls without an explicit root then work on it. Code that
// carries its own root (the simulator, tools) passes a MachineRoot instead.
// The environment is read only by FromEnvironment, never changed.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

inline constexpr const char* kMachineRootVariable = "ZANTO_MACHINE_ROOT";

class MachineRoot {
  public:
    // `folder` is made absolute; nothing is created until a folder is asked for.
    explicit MachineRoot(std::filesystem::path folder);
    // The root named by the environment, or the default.
    static MachineRoot FromEnvironment();

    // The root folder, created (owner-only) if missing.
    std::filesystem::path Path() const;
    std::filesystem::path RegistryDir() const;    // <root>/registry/HKLM
    std::filesystem::path WindowsDir() const;     // <root>/windows
    std::filesystem::path DosDevicesDir() const;  // <root>/dosdevices
    std::filesystem::path RunDir() const;         // <root>/run (locks, window endpoints)
    std::filesystem::path DialUpDir() const;      // <root>/ras
    // The folder as given, without creating anything.
    const std::filesystem::path& Folder() const { return folder_; }

    // Creates the folder (and parents) with owner-only rights if missing.
    static void EnsureDir(const std::filesystem::path& dir);

    friend bool operator==(const MachineRoot&, const MachineRoot&) = default;

  private:
    std::filesystem::path Sub(const char* name) const;
    std::filesystem::path folder_;
};

// Installs the root of this process. Programs call it once at start, before
// other threads run; test fixtures install their temporary root.
void UseMachineRoot(const MachineRoot& root);
// The installed root; the environment's root when none was installed yet.
MachineRoot CurrentMachineRoot();

}  // namespace platform
