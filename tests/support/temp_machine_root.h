// A fresh machine root for one test: a temporary folder installed as the
// process's machine root while the object lives, removed afterwards. The
// one fixture of every suite that needs a root.
#pragma once

#include <filesystem>
#include <string>

#include "platform/machine_root.h"

namespace testsupport {

class TempMachineRoot {
  public:
    TempMachineRoot();
    ~TempMachineRoot();
    TempMachineRoot(const TempMachineRoot&) = delete;
    TempMachineRoot& operator=(const TempMachineRoot&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    platform::MachineRoot Root() const { return platform::MachineRoot(path_); }

  private:
    std::filesystem::path path_;
    platform::MachineRoot previous_;
};

// Registers a device interface as the modem's driver does: the instance in
// the service's device list and its "PortName". Returns the instance path.
std::string RegisterInterface(int serviceIndex, int instance, const std::string& tag,
                              const std::string& portName);

}  // namespace testsupport
