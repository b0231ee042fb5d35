// Top-level windows found by title, as a second program start finds the
// running main window and sends it a message.
//
// A window that has its title opens an endpoint: a Unix socket
// <root>/run/windows/<title>.sock (owner-only folder; peers of another user
// are refused). SendMessageToWindow connects to the endpoint of a title,
// sends one message and waits for the handler's result, like SendMessage.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {

class EndpointFolder;

struct WindowMessage {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

class WindowEndpoint {
  public:
    // Called on the endpoint's own thread; returns the message's result.
    using Handler = std::function<int64_t(const WindowMessage&)>;

    WindowEndpoint();
    ~WindowEndpoint();
    WindowEndpoint(const WindowEndpoint&) = delete;
    WindowEndpoint& operator=(const WindowEndpoint&) = delete;

    // Opens (or re-opens under a new title) the endpoint of a window title.
    // False when it cannot be made, or when a live endpoint of that title
    // (another running window) already answers: that one is left alone.
    bool Open(const std::string& title, Handler handler);
    void Close();
    bool IsOpen() const { return listenFd_ >= 0; }

  private:
    void Serve();

    std::string socketName_;
    std::unique_ptr<EndpointFolder> folder_;  // held while open
    ino_t boundInode_ = 0;
    Handler handler_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
};

// True when a window with that title has an endpoint that answers.
bool WindowExists(const std::string& title);

// Sends a message to the window with that title and waits for its result;
// nothing when no such window answers.
std::optional<int64_t> SendMessageToWindow(const std::string& title, const WindowMessage& message);

}  // namespace platform
