// A program started by this process and ended with its owner: the handle a
// window keeps of a helper program it launched. Moving hands the process
// on; destruction ends it (SIGKILL, as a forced termination) and collects
// its exit status, so no zombie is left behind.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `program` with no arguments besides its own name, this
    // process's environment and standard streams. On failure `error` holds
    // the errno value (ENOENT for a missing program) and nothing runs.
    static std::optional<ChildProcess> Start(const std::string& program, int& error);

    pid_t Pid() const { return pid_; }
    // Still running (an ended process is collected here).
    bool Running();
    // Ends the process if it still runs and collects it.
    void End();

  private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = 0;
};

}  // namespace platform
