/*
 * Runs pppd as a child process and follows it. Start writes the account into an owner-only options
 * file and spawns pppd with its stdout and stderr on a pipe. Pump reads that pipe line by line,
 * noting the interface name and when IP came up, and reaps the child when it exits. Stop sends
 * SIGTERM, waits, then sends SIGKILL, and the destructor calls it. The options file is removed
 * once IP is up, and also on a failed Start, a reap or Stop.
 */
#include "ras/pppd_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "ras/pppd_options.h"
#include "ras/ras_errors.h"

namespace ras {

namespace {

constexpr int kPppdAuthFailed = 19;  // pppd's exit status for a refused account
constexpr int kPppdHangUp = 16;      // the modem hung up
constexpr int kPppdTerminated = 5;   // ended by a signal (our hang-up)

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Drops blanks at the start and blanks or line ends at the end; an all-blank text gives an empty
// string.
std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

PppdLogEvent ParsePppdLogLine(std::string_view line) {
    PppdLogEvent event;
    if (StartsWith(line, "Using interface ")) {
        event.kind = PppdLogEvent::Interface;
        // 16 is the length of "Using interface ".
        event.value = Trim(line.substr(16));
    } else if (StartsWith(line, "local  IP address ") || StartsWith(line, "local IP address ")) {
        event.kind = PppdLogEvent::IpUp;
        // Both spellings, with one space or two, contain "address ", so the value starts 8 bytes
        // after where it is found.
        event.value = Trim(line.substr(line.find("address ") + 8));
    } else if (StartsWith(line, "Connection terminated") || StartsWith(line, "Modem hangup")) {
        event.kind = PppdLogEvent::Terminated;
    }
    return event;
}

// A refused account takes precedence. After IP was up, an end by signal is success and any other
// end a lost port. Before that, a hang-up is a lost port and any other end means PPP never came
// up: status 16 with wasUp false gives kPortDisconnected.
uint32_t PppdExitError(int exitStatus, bool wasUp) {
    if (exitStatus == kPppdAuthFailed) return kAuthenticationFailure;
    if (wasUp) return exitStatus == kPppdTerminated ? kSuccess : kPortDisconnected;
    if (exitStatus == kPppdHangUp) return kPortDisconnected;
    return kPppNoProtocols;
}

std::optional<std::filesystem::path> FindPppd() {
    // The first executable of three fixed paths; PATH is not searched.
    for (const char* path : {"/usr/sbin/pppd", "/sbin/pppd", "/usr/local/sbin/pppd"})
        if (::access(path, X_OK) == 0) return std::filesystem::path(path);
    return std::nullopt;
}

bool PppdUsable() {
    // access checks that the calling process can read and write /dev/ppp.
    return ::access("/dev/ppp", R_OK | W_OK) == 0 && FindPppd().has_value();
}

bool ReadInterfaceCounters(const std::string& interfaceName, uint64_t& sent, uint64_t& received) {
    // A name with '/' is refused so the path stays one directory under /sys/class/net.
    if (interfaceName.empty() || interfaceName.find('/') != std::string::npos) return false;
    const std::filesystem::path dir =
        std::filesystem::path("/sys/class/net") / interfaceName / "statistics";
    std::ifstream tx(dir / "tx_bytes"), rx(dir / "rx_bytes");
    // Both files must read as numbers for true; after a failure, sent may already have been
    // changed.
    return static_cast<bool>(tx >> sent) && static_cast<bool>(rx >> received);
}

PppdSession::~PppdSession() {
    Stop();
}

uint32_t PppdSession::Start(const std::filesystem::path& pppd, const std::filesystem::path& tty,
                            uint32_t entryOptions, const std::filesystem::path& privateDir,
                            std::string_view userName, std::string_view password) {
    std::error_code ec;
    // Errors creating the directory are not checked here; they show up when open fails below.
    std::filesystem::create_directories(privateDir, ec);
    ::chmod(privateDir.c_str(), 0700);
    // The process id and this object's address keep the files of sessions in one process or in
    // several apart.
    optionsFile_ = privateDir / ("pppd-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(reinterpret_cast<uintptr_t>(this)) + ".options");
    {
        // O_NOFOLLOW refuses a symlink as the last path part, and O_TRUNC clears an older file of
        // the same name. The fchmod sets 0600 even on an existing file, since open's mode applies
        // only when it creates the file.
        const int fd = ::open(optionsFile_.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return kPppNoProtocols;
        ::fchmod(fd, 0600);
        const std::string text = BuildPppdAccountOptions(userName, password);
        // A short write counts as failure, and the partly written file is removed.
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written) {
            RemoveOptionsFile();
            return kPppNoProtocols;
        }
    }
    std::vector<std::string> args =
        BuildPppdArguments(pppd.string(), tty.string(), entryOptions, optionsFile_.string());
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of other children; the dup2 into pppd's descriptors 1 and 2
    // gives copies without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        RemoveOptionsFile();
        return kPppNoProtocols;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null; standard output and error both go to the pipe, which
    // Pump reads as the log.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv;
    // argv points into args, which must outlive posix_spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // No secrets and nothing of ours in pppd's environment.
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* envp[] = {path, nullptr};
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's write end is closed before this check, so once pppd exits, the read end sees
    // end of file.
    if (rc != 0) {
        ::close(pipeFds[0]);
        pid_ = -1;
        RemoveOptionsFile();
        return kPppNoProtocols;
    }
    // Non-blocking, so Pump's read loop ends when no data is ready instead of waiting.
    logFd_ = pipeFds[0];
    ::fcntl(logFd_, F_SETFL, ::fcntl(logFd_, F_GETFL) | O_NONBLOCK);
    return kSuccess;
}

// True while pppd runs. It waits up to timeoutMs for log output, reads everything ready, and hands
// each LF-ended line to ParsePppdLogLine. It then checks without blocking whether pppd has exited.
bool PppdSession::Pump(int timeoutMs) {
    if (pid_ < 0) return false;
    pollfd in{logFd_, POLLIN, 0};
    if (::poll(&in, 1, timeoutMs) > 0) {
        char buffer[1024];
        ssize_t n;
        while ((n = ::read(logFd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\n') {
                    // A line is cut at 1024 bytes, and the rest up to its LF is dropped.
                    if (partial_.size() < 1024) partial_ += buffer[i];
                    continue;
                }
                const PppdLogEvent event = ParsePppdLogLine(partial_);
                partial_.clear();
                if (event.kind == PppdLogEvent::Interface) interface_ = event.value;
                if (event.kind == PppdLogEvent::IpUp) {
                    ipUp_ = true;
                    // pppd has long read its options: the secret goes now.
                    RemoveOptionsFile();
                }
            }
        }
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        Reap(status);
        return false;
    }
    return true;
}

void PppdSession::Reap(int status) {
    // A death by signal counts as kPppdTerminated, the same as an end after SIGTERM.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kPppdTerminated;
    exitError_ = PppdExitError(code, ipUp_);
    pid_ = -1;
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    RemoveOptionsFile();
}

// Polls every 50 ms until graceMs has passed, then sends SIGKILL and waits blocking. With no child
// it only removes the file.
void PppdSession::Stop(int graceMs) {
    if (pid_ < 0) {
        RemoveOptionsFile();
        return;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < graceMs; waited += 50) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            Reap(status);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    Reap(status);
}

// The path is cleared after removal so later calls do nothing; errors from remove are ignored.
void PppdSession::RemoveOptionsFile() {
    if (optionsFile_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(optionsFile_, ec);
    optionsFile_.clear();
}

}  // namespace ras
