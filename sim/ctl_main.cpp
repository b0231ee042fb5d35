// zanto-modemsim-ctl: sends one command to a running modem simulator.
//   zanto-modemsim-ctl [--root DIR] COMMAND [ARGUMENTS...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control_client.h"
#include "control_protocol.h"
#include "platform/machine_root.h"

namespace {

// Printed to stderr when no command is given and to stdout for --help.
constexpr const char* kUsage =
    "usage: zanto-modemsim-ctl [--root DIR] COMMAND [ARGUMENTS...]\n"
    "  commands: get KEY, set KEY VALUE, dump, keys, load FILE, preset NAME, presets,\n"
    "            fault NAME [COUNT|always] [PARAM], fault clear [NAME], faults, unplug, plug,\n"
    "            ports, quit, help\n";

}  // namespace

// Exit codes: 0 when the command succeeds, 1 when the simulator answers with an error, 2 when no
// command is given, 3 when no simulator answers.
int main(int argc, char** argv) {
    int first = 1;
    platform::MachineRoot root = platform::MachineRoot::FromEnvironment();
    // --root is only recognized as the first argument and needs a directory after it. Otherwise
    // the root comes from the environment.
    if (argc > 2 && std::string(argv[1]) == "--root") {
        root = platform::MachineRoot(argv[2]);
        first = 3;
    }
    if (first >= argc || std::string(argv[first]) == "--help") {
        std::fputs(kUsage, first >= argc ? stderr : stdout);
        return first >= argc ? 2 : 0;
    }
    std::string line;
    // The arguments are joined with single spaces, and the simulator splits the line into words
    // again.
    for (int i = first; i < argc; ++i) line += (i > first ? " " : "") + std::string(argv[i]);

    std::string error;
    const std::optional<zsim::ControlReply> reply =
        zsim::SendControlCommand(zsim::ControlSocketPath(root), line, error);
    if (!reply) {
        std::fprintf(stderr, "zanto-modemsim-ctl: %s\n", error.c_str());
        return 3;
    }
    // The command's output is printed even when it failed, for example the error lines from load.
    std::fputs(reply->output.c_str(), stdout);
    if (!reply->ok) {
        std::fprintf(stderr, "zanto-modemsim-ctl: %s\n", reply->error.c_str());
        return 1;
    }
    return 0;
}
