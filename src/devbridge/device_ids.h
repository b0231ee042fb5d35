// The instance ids a modem gets in the registry. The system names a USB
// device without a unique serial number after the port it is plugged into,
// so the same modem in the same port gets the same ids again (and its device
// entries are found again), while two modems never share ids: their bus
// paths differ. The ids are made of hex digits, '&' and the port number
// only, whatever the device reports.
#pragma once

#include <cstdint>
#include <string>

#include "devices/driver_registration.h"

namespace devbridge {

// "1-2.3", product 0x8832 -> {"6&<hash>&0&3", "7&<hash>&0&000"}
devices::DeviceInstance InstanceForPort(const std::string& busPath, uint16_t product);

}  // namespace devbridge
