// The device bridge: what the modem's Windows driver does when a modem comes
// and goes, done for the modems sysfs shows. Each modem with at least one
// tty is registered in the machine root as the driver registers it (through
// devices::DriverRegistration, as the simulator does), and taken off again
// when it goes, so port discovery and the device-presence watch see the
// same changes they see from the simulator. Devices of other products or
// makers are never registered; nothing is written outside the machine root.
//
// One bridge per machine root (a named mutex in the root); single-threaded:
// the caller feeds it the modems present after each change (Apply).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devbridge/bridge_record.h"
#include "devbridge/usb_modem.h"
#include "devices/driver_package.h"
#include "devices/driver_registration.h"
#include "platform/machine_root.h"
#include "platform/named_mutex.h"

namespace devbridge {

using BridgeLog = std::function<void(const std::string&)>;

// A registered modem: where it is, and the COM names of its interfaces.
struct RegisteredModem {
    UsbModem modem;
    devices::InterfaceComNumbers comNumbers{};
};

class ModemBridge {
  public:
    // `deviceFolder` holds the ttys' device nodes (/dev); the COM names
    // point there.
    ModemBridge(platform::MachineRoot root, std::filesystem::path deviceFolder, BridgeLog log);
    ~ModemBridge();
    ModemBridge(const ModemBridge&) = delete;
    ModemBridge& operator=(const ModemBridge&) = delete;

    // Takes the root (refused while another bridge holds it), installs the
    // driver package and takes back what an earlier bridge left registered.
    bool Start(std::string& error);
    // Registers the modems of `present` that have a tty, follows tty changes
    // of registered ones, and unregisters those not present any more.
    void Apply(const std::vector<UsbModem>& present);
    // Unregisters every modem; the driver package and the device entries
    // stay, as they stay on a machine whose driver stops.
    void Stop();

    std::vector<RegisteredModem> Registered() const;

  private:
    struct Entry {
        UsbModem modem;
        std::unique_ptr<devices::DriverRegistration> registration;
        devices::InterfaceComNumbers comNumbers{};
    };
    // Devices count as the same while port and product stay.
    static std::string KeyOf(const UsbModem& modem);

    void Register(const UsbModem& modem);
    void Unregister(const std::string& key);
    // Records the registered devices and `also`, one about to be registered.
    void SaveRecord(const RecordedDevice* also = nullptr);
    void RecoverRecorded();
    devices::InterfaceTtys TtysOf(const UsbModem& modem) const;

    platform::MachineRoot root_;
    std::filesystem::path deviceFolder_;
    BridgeLog log_;
    std::unique_ptr<platform::NamedMutex> lock_;
    std::optional<devices::DriverPackage> package_;
    std::map<std::string, Entry> entries_;
    bool started_ = false;
};

}  // namespace devbridge
