// Running zanto-modemsim in the background: the command returns once the
// modem is plugged in (printing what the simulator reports), while the
// simulator goes on in a detached child.
#pragma once

#include <filesystem>
#include <string>

namespace zsim {

// Forks before any thread exists. Only the child returns, with the pipe to
// report through; the parent waits for the report, prints it and exits with
// 0 when the simulator is ready, 1 when it failed.
int DetachIntoBackground();

enum class StartOutcome { Ready, Failed };

// Sends the report to the waiting parent and points the child's standard
// streams at `logFile` (the parent's terminal or pipe is let go).
void ReportToParent(int reportFd, StartOutcome outcome, const std::string& text,
                    const std::filesystem::path& logFile);

}  // namespace zsim
