// COM device names of the machine root: "COMn" stands for the link
// <root>/dosdevices/comN that points at a tty, so "\\.\COM%d" keeps its
// meaning. The modem's driver (our simulator) defines and removes them.
// The forms without a root work on the process's machine root.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/machine_root.h"

namespace platform {

// The device that COMn stands for, or nothing when no such name exists.
std::optional<std::filesystem::path> ResolveComDevice(int number);
std::optional<std::filesystem::path> ResolveComDevice(const MachineRoot& root, int number);
bool DefineComName(const MachineRoot& root, int number, const std::filesystem::path& device);
void RemoveComName(const MachineRoot& root, int number);
// The lowest number >= `from` that names no device.
int FreeComNumber(const MachineRoot& root, int from = 3);

}  // namespace platform
