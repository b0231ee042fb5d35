// Which serial devices this process has open. Ports are opened without
// sharing: an flock on the device keeps every other open description out
// (other processes, root included), the terminal's exclusive mode adds the
// system's own refusal, and this list answers a second open from this
// process before the device is touched at all.
#pragma once

#include <sys/types.h>

namespace zlink {

// False when the device (by its device number) is already claimed.
bool ClaimDevice(dev_t device);
void ReleaseDevice(dev_t device);

}  // namespace zlink
