// The bridge's record of the devices it has registered, kept in
// <root>/run/device-bridge.state, so that a bridge that was killed (or a
// machine that lost power) leaves nothing listed that a new start does not
// take back: after a reboot the same tty names may belong to other devices.
// One line per device: "<product> <device id> <interface stem>", for
// example "8832 6&1a2b3c4d&0&2 7&5e6f7a8b&0&000".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "devices/driver_registration.h"
#include "devices/product_model.h"

namespace devbridge {

struct RecordedDevice {
    devices::ProductModel model;
    devices::DeviceInstance instance;
};

std::string FormatRecord(const std::vector<RecordedDevice>& devices);
// Lines that are not exactly a sold product and two instance ids (hex
// digits and '&') are skipped.
std::vector<RecordedDevice> ParseRecord(const std::string& text);

std::filesystem::path RecordFile(const std::filesystem::path& runFolder);

}  // namespace devbridge
