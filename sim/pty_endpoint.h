// One serial interface of the simulated modem: a pseudo-terminal whose slave
// side stands for the COM device the program opens, while the simulator
// talks through the master side.
#pragma once

#include <filesystem>
#include <string>

namespace zsim {

class PtyEndpoint {
  public:
    PtyEndpoint() = default;
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    // Allocates the pseudo-terminal with its slave in raw mode. The master is
    // non-blocking. False (with the reason) when the system has no pty left.
    bool Open(std::string* error);
    // Closes both sides: a program that has the slave open sees a hang-up.
    void Close();

    bool IsOpen() const { return master_ >= 0; }
    int MasterFd() const { return master_; }
    const std::filesystem::path& SlavePath() const { return slavePath_; }

  private:
    int master_ = -1;
    // Held open so that the master never reports a hang-up while the program
    // has the port closed, and the raw settings stay on the terminal.
    int slave_ = -1;
    std::filesystem::path slavePath_;
};

}  // namespace zsim
