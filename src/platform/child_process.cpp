/*
 * Owns one spawned process id, where zero means none. Start spawns the program; Running polls with
 * a non-blocking waitpid and clears the id once the child is collected; End, used by the
 * destructor and move assignment, kills and reaps a child that still runs.
 */
#include "platform/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace platform {

// The source is left with id 0, so its destructor ends nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The process owned so far is ended before another is taken over.
        End();
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    End();
}

std::optional<ChildProcess> ChildProcess::Start(const std::string& program, int& error) {
    error = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn reports a program that cannot be executed as its result.
    const int result = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        error = result;
        return std::nullopt;
    }
    return ChildProcess(pid);
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    // ECHILD means the child is already collected, so the id is cleared and a reused pid is never
    // killed.
    if (done == pid_ || (done < 0 && errno == ECHILD)) pid_ = 0;
    return pid_ > 0;
}

void ChildProcess::End() {
    if (!Running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // waitpid is retried after a signal so the killed child is always reaped.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
}

}  // namespace platform
