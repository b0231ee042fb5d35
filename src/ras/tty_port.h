// The modem's dial-up port as the layer uses it: opened for one connection
// only (an exclusive flock on the tty plus TIOCEXCL, so a second dialler of
// this or another process gets "port busy"), raw 8N1, read with a time-out,
// and hung up by dropping DTR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ras {

enum class PortOpen { Opened, Busy, Missing, Failed };

// What the dialogue and the stand-in need of a line; tests drive them through it.
class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // Up to `capacity` bytes, waiting at most `timeoutMs`: the count, 0 on a
    // time-out, -1 when the line is gone.
    virtual int Read(char* buffer, size_t capacity, int timeoutMs) = 0;
    // Everything or false.
    virtual bool Write(std::string_view bytes) = 0;
};

class TtyPort : public SerialLine {
  public:
    TtyPort() = default;
    ~TtyPort() override;
    TtyPort(const TtyPort&) = delete;
    TtyPort& operator=(const TtyPort&) = delete;

    PortOpen Open(const std::filesystem::path& tty);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    int Read(char* buffer, size_t capacity, int timeoutMs) override;
    bool Write(std::string_view bytes) override;

    // Drops DTR for `holdMs` (speed 0, the serial hang-up) and raises it
    // again. False when the line would not take the settings.
    bool DropDtr(int holdMs);
    // Lets another program (pppd) open the tty while we keep our lock.
    void AllowOtherOpens();
    // A descriptor that interrupts Read at once when written to (-1 if none).
    void SetWakeFd(int fd) { wakeFd_ = fd; }

  private:
    int fd_ = -1;
    int wakeFd_ = -1;
    std::filesystem::path path_;
};

}  // namespace ras
