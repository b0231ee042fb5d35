// What installing the modem's driver package leaves on the machine, written
// into the machine root: the package's two setup classes under
// "SYSTEM\CurrentControlSet\Control\Class" (one for the modem's serial
// functions, one for its composite USB device; the modem function itself
// stays in the system's Modem class, which dial-up needs), and the package's
// INF file copied into <root>/windows/inf as "oemN.inf" with its precompiled
// companion "oemN.PNF", which holds the INF's text as UTF-16.
//
// The device entries point at driver keys below the classes
// (DriverRegistration writes those). Uninstall takes away what Install put
// there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine_root.h"
#include "platform/registry.h"

namespace devices {

// The class of the AT and diagnostic ports, and the class of the composite
// device. The driver-removal tool deletes both.
inline constexpr const char* kSerialFunctionsClassGuid = "{6F3B0487-7756-479C-A8D6-C34F9FBA84E3}";
inline constexpr const char* kSerialFunctionsClassName = "VelmoraHsdpaPorts";
inline constexpr const char* kCompositeDeviceClassGuid = "{EC445CDC-57AB-47C0-8C29-9CB30D1CDDF6}";
inline constexpr const char* kCompositeDeviceClassName = "VelmoraHsdpaDevice";

// "SYSTEM\CurrentControlSet\Control\Class\<guid>"
std::string ClassKey(const char* classGuid);

class DriverPackage {
  public:
    // Installs into the registry and the Windows directory of `root`.
    explicit DriverPackage(platform::MachineRoot root);

    // Writes the class keys and the INF pair. False, with the reason, when
    // the registry or the inf folder could not be written (what was written
    // is taken back).
    bool Install(std::string& error);
    // Deletes the class keys (when nothing else is left below them), the INF
    // pair, and the keys and the inf folder Install created when empty.
    void Uninstall();

    // The INF pair written by the last Install (empty before).
    const std::filesystem::path& InfFile() const { return infFile_; }
    const std::filesystem::path& PrecompiledFile() const { return pnfFile_; }

    // The contents of the two files.
    static std::string InfText();
    static std::string PrecompiledBytes(const std::string& infName);

  private:
    bool WriteClassKeys(std::string& error);
    bool WriteInfPair(std::string& error);

    platform::MachineRoot root_;
    platform::reg::Key machineKey_;         // HKEY_LOCAL_MACHINE of root_
    std::vector<std::string> createdKeys_;  // in creation order
    std::filesystem::path infFile_;
    std::filesystem::path pnfFile_;
    std::filesystem::path createdInfFolder_;  // empty unless Install made it
};

}  // namespace devices
