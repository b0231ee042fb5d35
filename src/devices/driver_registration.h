// What the modem's USB driver writes about a plugged modem, written into the
// machine root: the interfaces in the device list of the driver service
// ("Count" and the instance paths "0", "1", ...), the device entries under
// "SYSTEM\CurrentControlSet\Enum\USB", each interface's "PortName" and the
// COM names that stand for its tty, and the device's driver keys below the
// driver package's setup classes (DriverPackage). Unplugging takes away what
// a removed device loses (its instances in the device list, port names, COM
// names) and keeps the device entries, as the system keeps them for a device
// it has seen; RemoveAll takes away everything this object put there.
//
// The simulator and the device bridge both register through this class, so
// a modem looks the same to the programs whichever of them plays the driver.
// Several devices may share a driver service: each adds its own instances to
// the device list and takes only those away.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/product_model.h"
#include "platform/machine_root.h"
#include "platform/registry.h"

namespace devices {

// The interfaces, by their interface number.
enum class UsbInterface { AtCommands = 0, Modem = 1, Diagnostic = 2 };
inline constexpr size_t kInterfaceCount = 3;

const char* InterfaceTag(UsbInterface usbInterface);  // "MI_00", "MI_01", "MI_02"

// The tty of each interface; an empty path: the interface has none and is
// not listed.
using InterfaceTtys = std::array<std::filesystem::path, kInterfaceCount>;
// The COM number of each interface; 0 for an interface that is not listed.
using InterfaceComNumbers = std::array<int, kInterfaceCount>;

// The instance ids the system gives one device: the composite device's own
// (below "USB\Vid_3f9c&Pid_8832") and the stem of its interfaces' ids
// (interface N is the stem followed by N). Neither holds a backslash.
struct DeviceInstance {
    std::string deviceId;       // "6&2b7e15a3&0&1"
    std::string interfaceStem;  // "7&1a2b3c4d&0&000"

    friend bool operator==(const DeviceInstance&, const DeviceInstance&) = default;
};

// The ids of the simulated modem.
DeviceInstance SimulatedDeviceInstance();

class DriverRegistration {
  public:
    // Writes into the registry and COM names of `root`.
    DriverRegistration(ProductModel model, platform::MachineRoot root,
                       DeviceInstance instance = SimulatedDeviceInstance());

    const ProductModel& Model() const { return model_; }
    const DeviceInstance& Instance() const { return instance_; }

    // "USB\Vid_3f9c&Pid_8832&MI_02\7&1a2b3c4d&0&0002"
    std::string InstancePath(UsbInterface usbInterface) const;
    // "SYSTEM\CurrentControlSet\Enum\<instance path>\Device Parameters"
    std::string DeviceParametersKey(UsbInterface usbInterface) const;
    // "SYSTEM\CurrentControlSet\Enum\USB\Vid_3f9c&Pid_8832\<device id>"
    std::string ParentDeviceKey() const;

    // Takes back what a registration of this very device left listed when
    // its process ended without cleaning up: the instances in the device
    // list, their port names and COM names. True when it found such
    // leftovers.
    bool RecoverStale();

    // Lists each interface that has a tty, with a free COM name pointing at
    // it. An interface already listed with the same tty keeps its COM name;
    // one whose tty went or changed is taken off the list first. False, with
    // the reason, when the registry or the COM names could not be written
    // (nothing of this device stays listed then).
    bool Plug(const InterfaceTtys& ttys, InterfaceComNumbers& comNumbers, std::string& error);
    void Unplug();
    bool IsPlugged() const;
    // Unplugs and deletes every key this object created; the device list and
    // the service only when no other device is listed there.
    void RemoveAll();

    // "SYSTEM\CurrentControlSet\Control\Class\<guid>\<driver key>": the
    // driver key a device entry's "Driver" value names.
    static std::string DriverKey(const char* classGuid, const char* driverKey);

  private:
    bool EnsureKey(const std::string& path, std::string& error);
    bool WriteDriverKey(const std::string& reference, const std::string& description,
                        const std::string& hardwareId, std::string& error);
    bool WriteParentEntry(std::string& error);
    bool WriteInterfaceEntry(UsbInterface usbInterface, int comNumber, std::string& error);
    bool WriteServiceKey(std::string& error);
    // Takes the interfaces off the device list, then their port names and
    // COM names.
    void UnplugInterfaces(const std::array<bool, kInterfaceCount>& which);

    ProductModel model_;
    platform::MachineRoot root_;
    DeviceInstance instance_;
    platform::reg::Key machineKey_;         // HKEY_LOCAL_MACHINE of root_
    std::vector<std::string> createdKeys_;  // in creation order
    InterfaceComNumbers comNumbers_{};
    InterfaceTtys ttys_{};
};

}  // namespace devices
