#include "platform/window_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/machine_root.h"

namespace platform {

// The endpoints' folder, held open: sockets are named through
// /proc/self/fd/<n>/, so the length of the machine root's path does not
// count against the 108 bytes of a socket address.
class EndpointFolder {
  public:
    EndpointFolder() {
        const auto dir = CurrentMachineRoot().RunDir() / "windows";
        MachineRoot::EnsureDir(dir);
        path_ = dir.string();
        fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~EndpointFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    EndpointFolder(const EndpointFolder&) = delete;
    EndpointFolder& operator=(const EndpointFolder&) = delete;

    int Fd() const { return fd_; }
    // The socket address of `name`: through the held folder, or by its full
    // path where /proc is missing and the path is short enough.
    bool Address(const std::string& name, sockaddr_un& addr) const {
        std::memset(&addr, 0, sizeof addr);
        addr.sun_family = AF_UNIX;
        std::string path = path_ + "/" + name;
        if (fd_ >= 0 && ::access("/proc/self/fd", X_OK) == 0)
            path = "/proc/self/fd/" + std::to_string(fd_) + "/" + name;
        if (path.size() >= sizeof addr.sun_path) return false;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        return true;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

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

std::string SocketName(const std::string& title) {
    std::string name;
    for (char c : title) name += (c == '/' || c == '\0') ? '_' : c;
    return name + ".sock";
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

int Connect(const EndpointFolder& folder, const std::string& name) {
    sockaddr_un addr;
    if (!folder.Address(name, addr)) return -1;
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

WindowEndpoint::WindowEndpoint() = default;

WindowEndpoint::~WindowEndpoint() {
    Close();
}

bool WindowEndpoint::Open(const std::string& title, Handler handler) {
    Close();
    auto folder = std::make_unique<EndpointFolder>();
    socketName_ = SocketName(title);
    sockaddr_un addr;
    if (!folder->Address(socketName_, addr)) return false;
    // A socket file that answers belongs to a window that is alive: it is
    // never taken over. One that does not answer was left by a process that
    // is gone.
    if (int live = Connect(*folder, socketName_); live >= 0) {
        ::close(live);
        return false;
    }
    ::unlinkat(folder->Fd(), socketName_.c_str(), 0);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    struct stat bound {};
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 4) != 0 ||
        ::fstatat(folder->Fd(), socketName_.c_str(), &bound, AT_SYMLINK_NOFOLLOW) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    boundInode_ = bound.st_ino;
    folder_ = std::move(folder);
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
    // Only our own socket file goes, not one another process bound since.
    struct stat now {};
    if (::fstatat(folder_->Fd(), socketName_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_ino == boundInode_)
        ::unlinkat(folder_->Fd(), socketName_.c_str(), 0);
    folder_.reset();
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
    EndpointFolder folder;
    int fd = Connect(folder, SocketName(title));
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<int64_t> SendMessageToWindow(const std::string& title, const WindowMessage& message) {
    EndpointFolder folder;
    int fd = Connect(folder, SocketName(title));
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
