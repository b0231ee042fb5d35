#include "driverremoval/driver_removal.h"

#include "driverremoval/beneath_root.h"
#include "driverremoval/inf_cleanup.h"
#include "platform/machine_root.h"

namespace driverremoval {

namespace reg = platform::reg;

const std::array<std::string, kRemovedKeyCount>& RemovedKeys() {
    static const std::string classes = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
    static const std::array<std::string, kRemovedKeyCount> keys = {
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8831",
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8831&MI_00",
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8831&MI_01",
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832",
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832&MI_00",
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832&MI_01",
        "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832&MI_02",
        classes + kModemPortsClassGuid,
        classes + kModemDeviceClassGuid,
    };
    return keys;
}

namespace {

constexpr const char* kRegistryFolder = "registry/HKLM";

// The registry layer reaches its folder by path; keys are only touched when
// that path leads to the registry folder inside this root, not through a link
// to some other place.
bool RegistryInsideRoot(const std::filesystem::path& machineRoot) {
    const MachineRootDir root(machineRoot);
    return root.IsSameFolder(kRegistryFolder, platform::MachineRoot(machineRoot).RegistryDir());
}

}  // namespace

RemovalSummary RemoveDriver(const std::filesystem::path& machineRoot, RemovalObserver* observer) {
    RemovalSummary summary;
    summary.keyResults.fill(reg::kFileNotFound);
    try {
        reg::Key machine;
        if (RegistryInsideRoot(machineRoot) &&
            reg::OpenMachineKey(platform::MachineRoot(machineRoot), reg::kRead, machine) ==
                reg::kSuccess) {
            for (size_t step = 0; step < kRemovedKeyCount; ++step)
                summary.keyResults[step] =
                    DeleteKeyTree(&machine, RemovedKeys()[step], GrantAccess::Yes, observer);
        }
        summary.deletedFiles = DeleteFilesContaining(machineRoot, kMakerText, observer);
    } catch (...) {
        // Nothing is reported: what could be removed has been.
    }
    return summary;
}

}  // namespace driverremoval
