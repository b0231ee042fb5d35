// The control channel's wire form: the client sends one command line; the
// simulator answers with a status line, "OK" or "ERROR <reason>", followed
// by the command's output lines, and closes the connection.
#pragma once

#include <filesystem>
#include <string>

#include "platform/machine_root.h"

namespace zsim {

inline constexpr const char* kControlSocketName = "modemsim.sock";
inline constexpr size_t kMaxControlLine = 4096;

struct ControlReply {
    bool ok = true;
    std::string output;  // lines, each ending in '\n'
    std::string error;   // the reason when !ok

    static ControlReply Success(std::string output = {}) { return {true, std::move(output), {}}; }
    static ControlReply Failure(std::string error) { return {false, {}, std::move(error)}; }
};

// <machine root>/run/modemsim.sock of the current machine root.
std::filesystem::path ControlSocketPath(const platform::MachineRoot& root);

std::string EncodeReply(const ControlReply& reply);
ControlReply DecodeReply(const std::string& text);

}  // namespace zsim
