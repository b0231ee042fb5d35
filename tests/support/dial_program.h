// zanto-dial run as another process, its output read through a pipe; killed
// when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The test process's own environment, passed on to the spawned program.
extern char** environ;

namespace testsupport {

// Owns a child process and the read end of a pipe on its standard output; output_ keeps everything
// read so far across calls.
class DialProgram {
  public:
    // The program becomes argv[0] and is also the path spawned, with no PATH search. Standard
    // output goes to the pipe and standard input comes from /dev/null. Both pipe ends carry
    // O_CLOEXEC, so the child keeps only the dup2 copy on fd 1. If pipe2 fails, pid_ and out_ stay
    // -1.
    DialProgram(std::string program, std::vector<std::string> args, int limitMs)
        : limitMs_(limitMs) {
        args.insert(args.begin(), std::move(program));
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    DialProgram(const DialProgram&) = delete;
    DialProgram& operator=(const DialProgram&) = delete;
    ~DialProgram() {
        // A child still owned is killed and reaped so it does not stay a zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    // Reads the output until it holds `text`; false at the limit or its end.
    bool WaitForOutput(const std::string& text) {
        const auto deadline = Deadline();
        // The whole collected output is searched, so text read by earlier calls also counts.
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            pollfd in{out_, POLLIN, 0};
            // A poll timeout or error returns false and keeps what was read.
            if (::poll(&in, 1, static_cast<int>(left)) <= 0) return false;
            char buffer[512];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            output_.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    // The exit status (-1: did not end within the limit, or killed).
    int Wait() {
        int status = 0;
        const auto deadline = Deadline();
        // Checks waitpid without blocking every 5 ms. On timeout pid_ stays set, so the destructor
        // still kills the child.
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Cleared so the destructor does not signal a child that was already reaped.
        pid_ = -1;
        // The byte is not expected to appear, so the call drains output until end of file or the
        // limit; its false result is ignored.
        WaitForOutput("\x01");  // the rest of the output, up to its end
        // A child ended by a signal also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return output_; }
    // The handle the program printed once connected (0 before).
    uint64_t Handle() const {
        const size_t at = output_.find("connected handle ");
        // 17 is the length of "connected handle "; stoull reads the digits after it and stops at
        // the first non-digit.
        return at == std::string::npos ? 0 : std::stoull(output_.substr(at + 17));
    }

  private:
    std::chrono::steady_clock::time_point Deadline() const {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs_);
    }

    int limitMs_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace testsupport
