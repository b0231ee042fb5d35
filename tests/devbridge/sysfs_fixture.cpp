/*
 * Builds a temporary directory tree that copies the kernel's sysfs view of plugged USB devices,
 * with a matching dev folder. The constructor makes a unique base folder under /dev/shm when that
 * is a directory, and under the system temp folder otherwise. It lays out sys/bus/usb/devices and
 * one root hub there, and the destructor deletes the whole base. Plug adds a device below the hub,
 * gives it one folder per interface and links both into bus/usb/devices; Unplug, UnplugLeavingLink
 * and RemoveTty remove pieces again. Every device path comes from DeviceFolder, so all devices sit
 * under the same hub.
 */
#include "devbridge/sysfs_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace devbridgetest {

namespace fs = std::filesystem;

namespace {

// The stream does not create folders, so callers create the parent folder first; an existing file
// is overwritten.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Gives lower-case hex padded with zeros to the width: Hex(0x3f9c, 4) gives "3f9c" and Hex(10, 2)
// gives "0a". The buffer holds up to seven digits plus the terminator, and snprintf cuts anything
// longer.
std::string Hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

}  // namespace

// Makes interfaces 0, 1 and 2 with consecutive tty names: first = 3 gives ttyUSB3, ttyUSB4 and
// ttyUSB5, all with the default UsbSerial layout.
std::vector<FixtureInterface> ModemInterfaces(int first) {
    return {{0, "ttyUSB" + std::to_string(first)},
            {1, "ttyUSB" + std::to_string(first + 1)},
            {2, "ttyUSB" + std::to_string(first + 2)}};
}

SysfsFixture::SysfsFixture() {
    std::error_code ec;
    const fs::path memory = "/dev/shm";
    // The error_code overload lets a failing /dev/shm check fall back quietly instead of throwing.
    std::string pattern =
        ((fs::is_directory(memory, ec) ? memory : fs::temp_directory_path()) / "zanto-sysfs-XXXXXX")
            .string();
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a mutable buffer. On
    // success the string holds the name of the folder it created.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    base_ = pattern;
    sysfs_ = base_ / "sys";
    dev_ = base_ / "dev";
    // These throwing calls make a fixture that cannot build its tree fail the test at once; the
    // cleanup paths use error_code instead.
    fs::create_directories(sysfs_ / "bus" / "usb" / "devices");
    fs::create_directories(dev_);
    // The root hub: a USB device of another maker, always there.
    const fs::path hub = sysfs_ / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1";
    fs::create_directories(hub);
    WriteText(hub / "idVendor", "1d6b\n");
    WriteText(hub / "idProduct", "0002\n");
    // The link target is relative: from sys/bus/usb/devices, three levels up is sys, so the link
    // resolves inside the fixture and not in the real /sys.
    fs::create_directory_symlink("../../../devices/pci0000:00/0000:00:14.0/usb1",
                                 sysfs_ / "bus" / "usb" / "devices" / "usb1");
}

// Removes sys and dev together; the error_code form keeps the destructor from throwing.
SysfsFixture::~SysfsFixture() {
    std::error_code ec;
    fs::remove_all(base_, ec);
}

// Every bus path is placed directly below the one root hub: "1-2" becomes
// sys/devices/pci0000:00/0000:00:14.0/usb1/1-2.
fs::path SysfsFixture::DeviceFolder(const std::string& busPath) const {
    return sysfs_ / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / busPath;
}

// The interface folders and their links are made before the device's own bus link, which is
// created last. Plugging the same bus path twice throws, because creating a symlink that already
// exists fails.
void SysfsFixture::Plug(const std::string& busPath, uint16_t vendor, uint16_t product,
                        const std::vector<FixtureInterface>& interfaces) {
    const fs::path device = DeviceFolder(busPath);
    fs::create_directories(device);
    WriteText(device / "idVendor", Hex(vendor, 4) + "\n");
    WriteText(device / "idProduct", Hex(product, 4) + "\n");
    WriteText(device / "serial", "0123456789\n");
    for (const FixtureInterface& usbInterface : interfaces) {
        // Names use configuration 1: bus path "1-2" with interface 2 gives "1-2:1.2".
        const std::string name = busPath + ":1." + std::to_string(usbInterface.number);
        const fs::path folder = device / name;
        fs::create_directories(folder);
        // NoNumber leaves out the bInterfaceNumber file, so a reader finds an interface folder it
        // cannot number.
        if (usbInterface.layout != FixtureInterface::NoNumber)
            WriteText(folder / "bInterfaceNumber", Hex(usbInterface.number, 2) + "\n");
        WriteText(folder / "bInterfaceClass", "ff\n");
        fs::create_directory_symlink(
            "../../../devices/pci0000:00/0000:00:14.0/usb1/" + busPath + "/" + name,
            sysfs_ / "bus" / "usb" / "devices" / name);
        // An empty tty name leaves the interface folder and its link with nothing tty-like below
        // them.
        if (usbInterface.tty.empty()) continue;
        // Acm puts the tty at <interface>/tty/<name>; the other layouts nest it one level deeper,
        // at <interface>/<name>/tty/<name>. In both cases the first child's name starts with
        // "tty", and RemoveTty relies on that.
        const fs::path tty = usbInterface.layout == FixtureInterface::Acm
                                 ? folder / "tty" / usbInterface.tty
                                 : folder / usbInterface.tty / "tty" / usbInterface.tty;
        fs::create_directories(tty);
        // The minor part of the dev file is the interface number, not a running count.
        WriteText(tty / "dev", "188:" + std::to_string(usbInterface.number) + "\n");
        // An empty regular file in the dev folder takes the place of the device node.
        WriteText(dev_ / usbInterface.tty, "");
    }
    fs::create_directory_symlink("../../../devices/pci0000:00/0000:00:14.0/usb1/" + busPath,
                                 sysfs_ / "bus" / "usb" / "devices" / busPath);
}

// Deletes the device folder, then every link named exactly after the bus path or starting with
// "<bus path>:". The links are collected before any is removed, so the directory is not changed
// while it is being iterated. The colon keeps "1-2" from taking "1-2.3" or "1-23" along.
void SysfsFixture::Unplug(const std::string& busPath) {
    UnplugLeavingLink(busPath);
    std::error_code ec;
    std::vector<fs::path> links;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(sysfs_ / "bus" / "usb" / "devices", ec)) {
        const std::string name = entry.path().filename().string();
        if (name == busPath || name.rfind(busPath + ":", 0) == 0) links.push_back(entry.path());
    }
    for (const fs::path& link : links) fs::remove(link, ec);
}

// remove_all with an error_code also accepts a bus path that was never plugged.
void SysfsFixture::UnplugLeavingLink(const std::string& busPath) {
    std::error_code ec;
    fs::remove_all(DeviceFolder(busPath), ec);
}

// Removes each entry whose name starts with "tty" in the interface folder, which covers both tty
// layouts. The interface folder and its link stay, so the interface looks unbound. A missing
// folder leaves the loop empty.
void SysfsFixture::RemoveTty(const std::string& busPath, int number) {
    const fs::path folder = DeviceFolder(busPath) / (busPath + ":1." + std::to_string(number));
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tty", 0) == 0) fs::remove_all(entry.path(), ec);
    }
}

}  // namespace devbridgetest
