// The AT terminal started from the engineering page. The window keeps each
// terminal it started and ends the ones still running when it is destroyed
// (the member's destructor); a start that fails is only reported on the
// standard output.
#include <cstdio>

#include "gui/main_window/main_window.h"
#include "settings/settings_file.h"

namespace app {

namespace {

constexpr const char* kAtTerminalProgram = "Brisel";

}  // namespace

void CCorbelDlg::StartAtTerminal() {
    const std::string program = settings::Read(settings::kProgramFolder) + kAtTerminalProgram;
    int error = 0;
    std::optional<platform::ChildProcess> started = platform::ChildProcess::Start(program, error);
    if (!started) {
        std::printf("CreateProcess failed (%d).\n", error);
        std::fflush(stdout);
        return;
    }
    // Terminals the user has closed meanwhile are let go of.
    std::erase_if(atTerminals_, [](platform::ChildProcess& p) { return !p.Running(); });
    atTerminals_.push_back(std::move(*started));
}

std::vector<pid_t> CCorbelDlg::AtTerminalPids() const {
    std::vector<pid_t> pids;
    for (const platform::ChildProcess& p : atTerminals_)
        if (p.Pid() > 0) pids.push_back(p.Pid());
    return pids;
}

}  // namespace app
