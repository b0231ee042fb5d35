/*
 * Wraps libudev. Open creates the context and a monitor filtered to tty devices and USB devices.
 * MakerDevices lists the sysfs paths of matching USB devices present now, and TakeEvents drains
 * the monitor and says whether any event warrants a rescan. Open must succeed before the other
 * calls, since only Fd checks udev_ and monitor_ before using them.
 */
#include "devbridge/udev_watch.h"

#include <libudev.h>

#include <cstring>

namespace devbridge {

UdevWatch::UdevWatch() = default;

// Released in the reverse order of creation; either pointer may still be null if Open stopped
// early.
UdevWatch::~UdevWatch() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

bool UdevWatch::Open(std::string& error) {
    udev_ = udev_new();
    if (!udev_) {
        error = "libudev could not be initialised";
        return false;
    }
    // "udev": events after the rules ran, so the device nodes and their
    // access rights are in place when the bridge hears of a tty.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        error = "the udev monitor could not be opened";
        return false;
    }
    return true;
}

// The enumeration keeps only USB devices of type usb_device whose idVendor attribute matches; the
// enumerator is freed on every path that created it.
std::vector<std::filesystem::path> UdevWatch::MakerDevices() {
    std::vector<std::filesystem::path> folders;
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) return folders;
    udev_enumerate_add_match_subsystem(enumerate, "usb");
    udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_device");
    udev_enumerate_add_match_sysattr(enumerate, "idVendor", "3f9c");
    if (udev_enumerate_scan_devices(enumerate) >= 0) {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            if (const char* path = udev_list_entry_get_name(entry)) folders.emplace_back(path);
        }
    }
    udev_enumerate_unref(enumerate);
    return folders;
}

int UdevWatch::Fd() const {
    return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
}

bool UdevWatch::TakeEvents() {
    bool relevant = false;
    // The monitor's socket does not block: nullptr once the queue is empty.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        // Other actions, such as change, are drained but do not count.
        if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0 ||
                       std::strcmp(action, "bind") == 0 || std::strcmp(action, "unbind") == 0))
            relevant = true;
        udev_device_unref(device);
    }
    return relevant;
}

}  // namespace devbridge
