// The client side of the control channel, for zanto-modemsim-ctl and tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "control_protocol.h"

namespace zsim {

// Sends one command line and returns the simulator's answer; nothing (with
// the reason) when no simulator answers on the socket.
std::optional<ControlReply> SendControlCommand(const std::filesystem::path& socketPath,
                                               const std::string& line, std::string& error,
                                               int timeoutMs = 10000);

}  // namespace zsim
