// The control channel: a Unix socket (mode 0600) in the machine root's run
// folder, served one connection at a time on its own thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "control_protocol.h"

namespace zsim {

class ControlServer {
  public:
    using CommandHandler = std::function<ControlReply(const std::string& line)>;

    explicit ControlServer(CommandHandler handler) : handler_(std::move(handler)) {}
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Creates and binds the socket. False when another simulator answers on
    // it (that root is taken) or the socket cannot be made; a socket file
    // left by a simulator that died is replaced.
    bool Bind(const std::filesystem::path& socketPath, std::string& error);
    // Starts answering connections (those made since Bind wait in the backlog).
    void Serve();
    // Stops the thread, closes and removes the socket.
    void Stop();

  private:
    void Run();
    void Answer(int client);

    CommandHandler handler_;
    std::filesystem::path path_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace zsim
