/*
 * Maps a machine root to the control socket's path, and turns a ControlReply into the wire text
 * and back. The status line is "OK" or "ERROR reason", followed by the output text.
 */
#include "control_protocol.h"

#include "platform/machine_root.h"

namespace zsim {

std::filesystem::path ControlSocketPath(const platform::MachineRoot& root) {
    return root.RunDir() / kControlSocketName;
}

std::string EncodeReply(const ControlReply& reply) {
    std::string text = reply.ok ? "OK\n" : "ERROR " + reply.error + "\n";
    text += reply.output;
    // Makes sure the text ends in a newline even when output lacks one.
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

ControlReply DecodeReply(const std::string& text) {
    const size_t end = text.find('\n');
    const std::string status = text.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : text.substr(end + 1);
    if (status == "OK") return ControlReply::Success(rest);
    if (status.rfind("ERROR", 0) == 0) {
        // The reason starts after "ERROR ", which is 6 characters. A reply encoded with an empty
        // reason, "ERROR \n", has a 6-character status and decodes with the reason "failed".
        std::string reason = status.size() > 6 ? status.substr(6) : "failed";
        return ControlReply{false, rest, reason};
    }
    return ControlReply::Failure("malformed answer from the simulator");
}

}  // namespace zsim
