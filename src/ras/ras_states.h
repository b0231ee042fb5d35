// The connection states the layer reports through its notifier and status
// query, numbered as the dial-up client expects them.
#pragma once

#include <cstdint>

namespace ras {

enum RasConnState : uint32_t {
    kOpenPort = 0,
    kPortOpened = 1,
    kConnectDevice = 2,
    kDeviceConnected = 3,
    kAllDevicesConnected = 4,
    kAuthenticate = 5,
    kAuthProject = 10,
    kConnected = 0x2000,
    kDisconnectedState = 0x2001,
};

}  // namespace ras
