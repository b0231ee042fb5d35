// The bridge program's life: take the machine root, register what is
// plugged, then follow the device events until SIGTERM or SIGINT, and
// unregister everything on the way out. Events come in bursts (a modem's
// interfaces and ttys appear one after another), so the devices are read
// again once the events have been quiet for a moment; a modem's interfaces
// are then normally registered together, as the driver lists them.
#pragma once

#include "devbridge/bridge_options.h"
#include "devbridge/modem_bridge.h"

namespace devbridge {

// Quiet time after the last event, and the longest wait after the first.
inline constexpr int kSettleMs = 300;
inline constexpr int kLongestSettleMs = 2000;

// Exit status: 0 after a signal, 1 when the start failed.
int RunBridge(const BridgeOptions& options, const BridgeLog& log);

}  // namespace devbridge
