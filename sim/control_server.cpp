/*
 * Serves the control socket. Bind refuses a path where a live simulator answers and removes a
 * stale socket file. It then creates, binds, chmods and listens on a new Unix socket, and opens a
 * non-blocking stop pipe. Serve starts a thread whose Run loop polls both the listener and the
 * pipe. It accepts one client at a time and has Answer read one line, pass it to the handler and
 * send the encoded reply. Stop writes to the pipe to wake the loop, joins the thread, closes
 * everything and unlinks the socket file.
 */
#include "control_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim_log.h"

namespace zsim {

namespace {

constexpr int kClientTimeoutMs = 2000;

bool MakeAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Needs at least one byte left for the terminating zero that the memset already put there.
    if (path.native().size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return true;
}

// A successful connect means another process is listening on the path. A refused connect on a
// leftover file means it is stale and may be unlinked.
bool SomebodyListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool answered =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return answered;
}

// Reads up to the first newline; empty when the client sent nothing in time.
std::string ReadLine(int client) {
    std::string line;
    char buffer[512];
    // Reading stops at a newline, at end of stream, after a 2-second silence, or once about
    // kMaxControlLine bytes have arrived. Anything after the first newline is dropped, and so is a
    // trailing carriage return.
    while (line.size() < kMaxControlLine) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, kClientTimeoutMs) <= 0) break;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
        if (line.find('\n') != std::string::npos) break;
    }
    const size_t end = line.find('\n');
    if (end != std::string::npos) line.resize(end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void SendAll(int client, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        pollfd writable{client, POLLOUT, 0};
        if (::poll(&writable, 1, kClientTimeoutMs) <= 0) return;
        // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE in the simulator.
        // The send just fails and the reply is dropped.
        const ssize_t n = ::send(client, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

ControlServer::~ControlServer() {
    Stop();
}

bool ControlServer::Bind(const std::filesystem::path& socketPath, std::string& error) {
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) {
        error = "the control socket path is too long: " + socketPath.string();
        return false;
    }
    if (SomebodyListens(address)) {
        error = "a modem simulator already runs on this machine root (" + socketPath.string() + ")";
        return false;
    }
    ::unlink(socketPath.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener_, 8) != 0) {
        error =
            "cannot open the control socket " + socketPath.string() + ": " + std::strerror(errno);
        // Cleans up whatever step got this far. The path is unlinked by its argument because path_
        // is not set yet.
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        ::unlink(socketPath.c_str());
        return false;
    }
    // path_ is set before the pipe is made, so the Stop call on pipe failure also unlinks the
    // socket file.
    path_ = socketPath;
    if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        Stop();
        return false;
    }
    return true;
}

void ControlServer::Serve() {
    // Does nothing before a successful Bind or when the thread already runs.
    if (listener_ < 0 || thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

void ControlServer::Stop() {
    if (thread_.joinable()) {
        const char wake = 1;
        // Wakes the poll in Run, which returns on the pipe's readiness, so join does not wait
        // forever.
        [[maybe_unused]] ssize_t ignored = ::write(stopPipe_[1], &wake, 1);
        thread_.join();
    }
    for (int& fd : stopPipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
        ::unlink(path_.c_str());
    }
}

void ControlServer::Run() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop pipe is checked first, so a stop request wins over clients still waiting to be
        // accepted.
        if (fds[1].revents & POLLIN) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Clients are answered in turn on this thread. A slow client can hold the others back for
        // the read and write timeouts, two seconds per poll.
        Answer(client);
        ::close(client);
    }
}

void ControlServer::Answer(int client) {
    const std::string line = ReadLine(client);
    SimLog("control: %s", line.c_str());
    SendAll(client, EncodeReply(handler_(line)));
}

}  // namespace zsim
