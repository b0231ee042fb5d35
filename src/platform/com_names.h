// COM device names of the machine root: "COMn" stands for the link
// <root>/dosdevices/comN that points at a tty, so "\\.\COM%d" keeps its
// meaning. The modem's driver (our simulator) defines and removes them.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The device that COMn stands for, or nothing when no such name exists.
std::optional<std::filesystem::path> ResolveComDevice(int number);
bool DefineComName(int number, const std::filesystem::path& device);
void RemoveComName(int number);
// The lowest number >= `from` that names no device.
int FreeComNumber(int from = 3);

}  // namespace platform
