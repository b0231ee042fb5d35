// The dial-up devices: modems that drivers register in the machine root,
// one file per port in "<root>/ras/devices/" ("COM4.device"), so that a
// driver bridge or the simulator can add and take them as the modem comes
// and goes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_root.h"

namespace ras {

struct DialUpDevice {
    std::string type;  // "modem"
    std::string name;  // "Velmora HSDPA USB Modem"
    std::string port;  // "COM4": the COM name of the tty
};

// Nothing for a file RegisterDevice could not have written (no type or
// name, a port that is not a COM name, a control character in a text).
std::optional<DialUpDevice> ParseDevice(std::string_view text);
std::string FormatDevice(const DialUpDevice& device);

// False when the port is not a COM name or the file cannot be written.
bool RegisterDevice(const platform::MachineRoot& root, const DialUpDevice& device);
void UnregisterDevice(const platform::MachineRoot& root, std::string_view port);
// Every registered device, ordered by port; files that cannot be read are left out.
std::vector<DialUpDevice> EnumDevices(const platform::MachineRoot& root);

}  // namespace ras
