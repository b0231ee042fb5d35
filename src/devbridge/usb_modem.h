// A modem as sysfs shows it: the USB device of one of the sold products, and
// the tty the kernel's serial driver made for each of its interfaces 0 to 2.
// Everything here is read from files the device's descriptors fill, so each
// field is checked against the form it must have before it is used: nothing
// a device reports becomes a registry key or a path unchecked.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/driver_registration.h"

namespace devbridge {

struct UsbModem {
    std::string busPath;   // the device's place on the bus: "1-2", "3-1.4"
    uint16_t product = 0;  // 0x8831, 0x8832, 0x8833 or 0x8841
    // The tty name of each interface ("ttyUSB0"); empty: no tty.
    std::array<std::string, devices::kInterfaceCount> ttys;

    bool HasTty() const;
    friend bool operator==(const UsbModem&, const UsbModem&) = default;
};

// The parts of sysfs text, each trimmed of one trailing line feed.
// "3f9c\n" -> 0x3f9c: exactly four hex digits.
std::optional<uint16_t> ParseUsbId(std::string_view text);
// "02\n" -> 2: exactly two hex digits (bInterfaceNumber).
std::optional<int> ParseInterfaceNumber(std::string_view text);
// "1-2", "1-2.3.4": bus number, a dash, ports separated by dots.
bool IsBusPath(std::string_view name);
// "ttyUSB0", "ttyACM12": "tty", letters, a number.
bool IsTtyName(std::string_view name);
// The interface folder of `busPath`: "1-2:1.0" (configuration 1, interface 0).
bool IsInterfaceFolderOf(std::string_view name, std::string_view busPath);

// The modem in the USB device folder `deviceFolder` (a sysfs device folder:
// idVendor, idProduct, interface folders with bInterfaceNumber and the tty
// below). Nothing when it is not one of the sold products or cannot be read
// (a device that goes while it is read). A tty in an interface folder
// without a readable interface number is left out.
std::optional<UsbModem> ReadUsbModem(const std::filesystem::path& deviceFolder);

// The modems below the sysfs root `sysfs` (its bus/usb/devices), by bus path.
std::vector<UsbModem> ScanSysfs(const std::filesystem::path& sysfs);

}  // namespace devbridge
