// The main program's port searches: the link's search by interface tag, with
// the port found recorded in "comport"/"num" of the settings file.
#pragma once

#include "link/port_discovery.h"

namespace zlink {

// `driverServiceIndex` receives the index (left untouched when the search
// gave up on an unreadable instance).
int FindDiagPort(platform::MessageBoxService& boxes, int& driverServiceIndex);
int FindAtPort(platform::MessageBoxService& boxes, int& driverServiceIndex);

}  // namespace zlink
