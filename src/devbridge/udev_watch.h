// The kernel's device events through libudev: the USB devices of the modem's
// maker at start, and a monitor that reports every tty or USB device that
// comes or goes. The monitor is opened before the enumeration, so a device
// that comes in between is reported, not missed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace devbridge {

class UdevWatch {
  public:
    UdevWatch();
    ~UdevWatch();
    UdevWatch(const UdevWatch&) = delete;
    UdevWatch& operator=(const UdevWatch&) = delete;

    // False, with the reason, when libudev or its monitor cannot be set up.
    bool Open(std::string& error);

    // The sysfs folders of the USB devices of vendor 0x3f9c present now.
    std::vector<std::filesystem::path> MakerDevices();

    // Readable when events are queued.
    int Fd() const;
    // Takes every queued event; true when one was an add or remove of a tty
    // or a USB device.
    bool TakeEvents();

  private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace devbridge
