// Which dial-up device is the modem, and which active connection is ours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ras/devices.h"

namespace dialup {

// A device of type "modem" (any case) whose name is longer than 7
// characters, begins with "Velmora" exactly and contains "VELMORA" in upper
// case.
bool IsModemDevice(std::string_view type, std::string_view name);

// The modem among the dial-up devices: how many match, the first one's
// name in `name` (left as it is without a match).
int FindModemDevice(const std::vector<ras::DialUpDevice>& devices, std::string& name);

// A connection on the entry (name compared without ASCII case) or on the
// modem. The modem test is case-exact ("Velmora"), as the device rule's
// first seven characters are.
bool IsOurConnection(std::string_view connectionEntry, std::string_view connectionDevice,
                     std::string_view entryName);

}  // namespace dialup
