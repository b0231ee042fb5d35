// What the driver-removal tool removes from a machine root, and the one run
// that removes it: the device entries of the modem's USB functions, the two
// setup classes of the modem's driver package, then the installed INF files
// that name the maker. Every failure is skipped silently.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "driverremoval/key_tree_removal.h"

namespace driverremoval {

// The setup classes of the modem driver package (not the system's own Ports
// and Modem classes, which hold every serial port and modem of the machine):
// the class of the modem's serial functions (AT and diagnostic ports) and
// the class of its composite USB device.
inline constexpr const char* kModemPortsClassGuid = "{6F3B0487-7756-479C-A8D6-C34F9FBA84E3}";
inline constexpr const char* kModemDeviceClassGuid = "{EC445CDC-57AB-47C0-8C29-9CB30D1CDDF6}";

// The key trees, in the order they are deleted.
inline constexpr size_t kRemovedKeyCount = 9;
const std::array<std::string, kRemovedKeyCount>& RemovedKeys();

// The maker's name searched for in the inf folder.
inline constexpr const char* kMakerText = "VELMORA";

struct RemovalSummary {
    std::array<long, kRemovedKeyCount> keyResults{};  // Windows error numbers, 0 = deleted
    std::vector<std::filesystem::path> deletedFiles;
};

// Runs the whole removal on `machineRoot` (the registry layer reaches the
// same root through the environment). Never throws.
RemovalSummary RemoveDriver(const std::filesystem::path& machineRoot,
                            RemovalObserver* observer = nullptr);

}  // namespace driverremoval
