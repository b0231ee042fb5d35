/*
 * Creates a uniquely named temporary folder, in /dev/shm when that exists and otherwise in the
 * system temporary directory, and installs it as the process's machine root. On destruction the
 * previous root is restored and the folder is deleted. RegisterInterface writes one device
 * instance under a service's Enum key, plus that instance's PortName under its Device Parameters
 * key.
 */
#include "support/temp_machine_root.h"

#include <cstdlib>

#include "platform/machine_root.h"
#include "platform/registry.h"

namespace testsupport {

namespace fs = std::filesystem;
namespace reg = platform::reg;

// previous_ is captured before the new root is installed, so the destructor can put back whatever
// was current, including another TempMachineRoot's folder.
TempMachineRoot::TempMachineRoot() : previous_(platform::CurrentMachineRoot()) {
    // A memory file system where there is one: the registry syncs every
    // write, which on a disk makes each test slow for nothing.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "zanto-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in the buffer with a unique suffix and creates the
    // directory, which is why the template is a writable std::string.
    path_ = ::mkdtemp(tmpl.data());
    platform::UseMachineRoot(platform::MachineRoot(path_));
}

TempMachineRoot::~TempMachineRoot() {
    // The old root is restored before the folder is removed, so the installed root never names a
    // deleted path.
    platform::UseMachineRoot(previous_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string RegisterInterface(int serviceIndex, int instance, const std::string& tag,
                              const std::string& portName) {
    // serviceIndex picks one of these five service names by position.
    static const char* const kServices[] = {"vmusbser", "vmusbser8831", "vmusbser8832",
                                            "vmusbser8833", "vmusbser8841"};
    const std::string instancePath =
        "USB\\Vid_3f9c&Pid_8832&" + tag + "\\7&1a2b3c4d&0&000" + std::to_string(instance);
    reg::Key service;
    reg::CreateKey(
        nullptr,
        std::string("SYSTEM\\CurrentControlSet\\Services\\") + kServices[serviceIndex] + "\\Enum",
        reg::kAllAccess, service);
    uint32_t count = 0;
    reg::QueryDword(service, "Count", count);
    // Count only grows. Registering instance 2 sets it to 3; registering instance 0 afterwards
    // finds 3 < 1 false and leaves it at 3.
    if (count < static_cast<uint32_t>(instance + 1)) reg::SetDword(service, "Count", instance + 1);
    reg::SetString(service, std::to_string(instance), instancePath);
    reg::Key params;
    reg::CreateKey(nullptr,
                   "SYSTEM\\CurrentControlSet\\Enum\\" + instancePath + "\\Device Parameters",
                   reg::kAllAccess, params);
    reg::SetString(params, "PortName", portName);
    return instancePath;
}

}  // namespace testsupport
