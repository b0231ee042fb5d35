// Which serial devices this process has open. Ports are opened without
// sharing; the terminal's exclusive mode keeps other processes out but not a
// second open from this process (nor from root), so the process keeps its
// own list as well.
#pragma once

#include <sys/types.h>

namespace zlink {

// False when the device (by its device number) is already claimed.
bool ClaimDevice(dev_t device);
void ReleaseDevice(dev_t device);

}  // namespace zlink
