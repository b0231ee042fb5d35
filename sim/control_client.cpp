/*
 * Sends one command line to the simulator's control socket and returns the decoded reply. The
 * socket path and the line are checked first. A Unix stream socket then connects, sends the line
 * with a newline, shuts down its write side so the server sees end of input, and reads until the
 * server closes. Every failure sets error and returns nullopt.
 */
#include "control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zsim {

std::optional<ControlReply> SendControlCommand(const std::filesystem::path& socketPath,
                                               const std::string& line, std::string& error,
                                               int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero. Because address was zero-filled, copying only
    // the path's bytes leaves it terminated.
    if (socketPath.native().size() >= sizeof address.sun_path) {
        error = "socket path too long: " + socketPath.string();
        return std::nullopt;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size());
    // A newline is appended below as the terminator, so a line that already contains one is
    // rejected.
    if (line.find('\n') != std::string::npos || line.size() >= kMaxControlLine) {
        error = "a command is one line of less than " + std::to_string(kMaxControlLine) + " bytes";
        return std::nullopt;
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "no modem simulator answers on " + socketPath.string() + " (" +
                std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    const std::string request = line + "\n";
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal, and a
    // short send counts as a failure.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        error = std::string("sending the command failed: ") + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    ::shutdown(fd, SHUT_WR);

    std::string answer;
    char buffer[4096];
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        // The timeout applies to each wait, not to the whole exchange, so a server that sends
        // slowly can take longer than timeoutMs in total.
        if (::poll(&readable, 1, timeoutMs) <= 0) {
            error = "the simulator did not answer in time";
            ::close(fd);
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // A return of zero means end of file, meaning the server closed the connection after its
        // answer.
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (answer.empty()) {
        error = "the simulator closed the connection without an answer";
        return std::nullopt;
    }
    return DecodeReply(answer);
}

}  // namespace zsim
