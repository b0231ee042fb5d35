// A sysfs tree as the kernel shows plugged USB devices, built in a temporary
// folder: bus/usb/devices/<bus path> links to the device folder (idVendor,
// idProduct), its interface folders "<bus path>:1.<n>" (bInterfaceNumber)
// and the tty the serial driver made below each one. Plugging and unplugging
// change the tree as the kernel does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace devbridgetest {

struct FixtureInterface {
    int number;       // bInterfaceNumber
    std::string tty;  // "ttyUSB0"; empty: no tty (no driver bound)
    enum Layout { UsbSerial, Acm, NoNumber } layout = UsbSerial;
};

// The three interfaces of a modem whose ttys start at ttyUSB<first>.
std::vector<FixtureInterface> ModemInterfaces(int first);

class SysfsFixture {
  public:
    SysfsFixture();
    ~SysfsFixture();
    SysfsFixture(const SysfsFixture&) = delete;
    SysfsFixture& operator=(const SysfsFixture&) = delete;

    const std::filesystem::path& Sysfs() const { return sysfs_; }
    const std::filesystem::path& Dev() const { return dev_; }
    const std::filesystem::path& Base() const { return base_; }

    void Plug(const std::string& busPath, uint16_t vendor, uint16_t product,
              const std::vector<FixtureInterface>& interfaces);
    // The device folder and its bus link go.
    void Unplug(const std::string& busPath);
    // Only the device folder goes; the bus link is left dangling, as a
    // reader that listed the bus just before the unplug finds it.
    void UnplugLeavingLink(const std::string& busPath);
    // One interface's tty goes (its driver let it go).
    void RemoveTty(const std::string& busPath, int number);

  private:
    std::filesystem::path DeviceFolder(const std::string& busPath) const;

    std::filesystem::path base_;
    std::filesystem::path sysfs_;
    std::filesystem::path dev_;
};

}  // namespace devbridgetest
