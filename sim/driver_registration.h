// What the modem's USB driver writes about a plugged modem, written into the
// machine root: the device list of the driver service ("Count" and the
// instance paths "0", "1", "2"), the device entries under
// "SYSTEM\CurrentControlSet\Enum\USB", each interface's "PortName" and the
// COM names that stand for the ptys, and the device's driver keys below the
// driver package's setup classes (DriverPackage). Unplugging takes away what a removed
// device loses (device list, port names, COM names) and keeps the device
// entries, as the system keeps them for a device it has seen; RemoveAll
// takes away everything this object put there.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine_root.h"
#include "platform/registry.h"
#include "product_model.h"

namespace zsim {

// The interfaces in the order of their instance values "0", "1", "2".
enum class UsbInterface { AtCommands = 0, Modem = 1, Diagnostic = 2 };
inline constexpr size_t kInterfaceCount = 3;

const char* InterfaceTag(UsbInterface usbInterface);  // "MI_00", "MI_01", "MI_02"

using InterfaceTtys = std::array<std::filesystem::path, kInterfaceCount>;
using InterfaceComNumbers = std::array<int, kInterfaceCount>;

class DriverRegistration {
  public:
    // Writes into the registry and COM names of `root`.
    DriverRegistration(ProductModel model, platform::MachineRoot root);

    // "USB\Vid_3f9c&Pid_8832&MI_02\7&1a2b3c4d&0&0002"
    std::string InstancePath(UsbInterface usbInterface) const;
    // "SYSTEM\CurrentControlSet\Enum\<instance path>\Device Parameters"
    std::string DeviceParametersKey(UsbInterface usbInterface) const;
    // "SYSTEM\CurrentControlSet\Enum\USB\Vid_3f9c&Pid_8832\<serial>"
    std::string ParentDeviceKey() const;

    // Takes back the port names and COM names that a simulator which ended
    // without cleaning up left in this model's device list. True when it
    // found such leftovers.
    bool RecoverStale();

    // Gives each interface a free COM name pointing at its tty and lists the
    // device. False, with the reason, when the registry or the COM names
    // could not be written (nothing stays listed then).
    bool Plug(const InterfaceTtys& ttys, InterfaceComNumbers& comNumbers, std::string& error);
    void Unplug();
    // Unplugs and deletes every key this object created.
    void RemoveAll();

    // "SYSTEM\CurrentControlSet\Control\Class\<guid>\<driver key>": the
    // driver key a device entry's "Driver" value names.
    static std::string DriverKey(const char* classGuid, const char* driverKey);

  private:
    bool EnsureKey(const std::string& path, std::string& error);
    bool WriteDriverKey(const char* classGuid, const char* driverKey,
                        const std::string& description, const std::string& hardwareId,
                        std::string& error);
    bool WriteDeviceEntries(const InterfaceComNumbers& comNumbers, std::string& error);
    void ClearDeviceList();

    ProductModel model_;
    platform::MachineRoot root_;
    platform::reg::Key machineKey_;         // HKEY_LOCAL_MACHINE of root_
    std::vector<std::string> createdKeys_;  // in creation order
    InterfaceComNumbers comNumbers_{};
    bool plugged_ = false;
};

}  // namespace zsim
