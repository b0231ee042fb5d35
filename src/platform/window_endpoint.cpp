#include "platform/window_endpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/machine_root.h"

namespace platform {

namespace {

// The message and its result cross the socket as fixed little records.
struct WireMessage {
    uint32_t message;
    uint32_t reserved;
    uint64_t wParam;
    int64_t lParam;
};
static_assert(sizeof(WireMessage) == 24);

constexpr int kClientTimeoutMs = 30000;  // the window may be busy with a modal box

std::string EndpointPath(const std::string& title) {
    std::string name;
    for (char c : title) name += (c == '/' || c == '\0') ? '_' : c;
    const auto dir = CurrentMachineRoot().RunDir() / "windows";
    MachineRoot::EnsureDir(dir);
    return (dir / (name + ".sock")).string();
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool TransferAll(int fd, void* data, size_t size, bool sending, int timeoutMs) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        pollfd pfd{fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0};
        int ready = ::poll(&pfd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t n = sending ? ::send(fd, p, size, MSG_NOSIGNAL) : ::recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int Connect(const std::string& title) {
    sockaddr_un addr;
    if (!FillAddress(EndpointPath(title), addr)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace

WindowEndpoint::~WindowEndpoint() {
    Close();
}

bool WindowEndpoint::Open(const std::string& title, Handler handler) {
    Close();
    sockaddr_un addr;
    socketPath_ = EndpointPath(title);
    if (!FillAddress(socketPath_, addr)) return false;
    // Only the holder of the single-instance lock opens this endpoint, so a
    // socket file left here belongs to a process that is gone.
    ::unlink(socketPath_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
    handler_ = std::move(handler);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void WindowEndpoint::Close() {
    if (listenFd_ < 0) return;
    uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(wakeFd_);
    ::unlink(socketPath_.c_str());
    listenFd_ = wakeFd_ = -1;
}

void WindowEndpoint::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        WireMessage wire{};
        if (PeerIsSameUser(client) && TransferAll(client, &wire, sizeof wire, false, 2000)) {
            int64_t result = handler_({wire.message, wire.wParam, wire.lParam});
            TransferAll(client, &result, sizeof result, true, 2000);
        }
        ::close(client);
    }
}

bool WindowExists(const std::string& title) {
    int fd = Connect(title);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<int64_t> SendMessageToWindow(const std::string& title, const WindowMessage& message) {
    int fd = Connect(title);
    if (fd < 0) return std::nullopt;
    WireMessage wire{message.message, 0, message.wParam, message.lParam};
    int64_t result = 0;
    bool ok = TransferAll(fd, &wire, sizeof wire, true, kClientTimeoutMs) &&
              TransferAll(fd, &result, sizeof result, false, kClientTimeoutMs);
    ::close(fd);
    if (!ok) return std::nullopt;
    return result;
}

}  // namespace platform
