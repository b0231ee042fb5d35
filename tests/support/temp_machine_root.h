// A fresh machine root for one test: a temporary folder named by
// ZANTO_MACHINE_ROOT while the object lives, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempMachineRoot {
  public:
    TempMachineRoot();
    ~TempMachineRoot();
    TempMachineRoot(const TempMachineRoot&) = delete;
    TempMachineRoot& operator=(const TempMachineRoot&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Registers a device interface as the modem's driver does: the instance in
// the service's device list and its "PortName". Returns the instance path.
std::string RegisterInterface(int serviceIndex, int instance, const std::string& tag,
                              const std::string& portName);

}  // namespace testsupport
