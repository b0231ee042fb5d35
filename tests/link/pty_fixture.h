// A pseudo-terminal standing in for a modem port: the slave side is named
// COMn in the current machine root (a testsupport::TempMachineRoot), so
// CCommPort opens it by number, and the test plays the modem on the master
// side.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace linktest {

using Bytes = std::vector<uint8_t>;

class PtyModem {
  public:
    // Opens the pair and defines a free COM number for the slave in the
    // current machine root.
    PtyModem();
    ~PtyModem();
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    int ComNumber() const { return comNumber_; }
    const std::string& SlavePath() const { return slavePath_; }
    // A descriptor of the slave held by the fixture (for reading its termios).
    int SlaveFd() const { return slave_; }

    bool Send(const Bytes& bytes);
    // What the port wrote, up to and including `terminator`; stops early at
    // the time-out and returns what came.
    Bytes ReadUntil(uint8_t terminator, int timeoutMs);
    // Whatever arrives within the time-out after the first byte (empty when
    // nothing came).
    Bytes ReadAvailable(int timeoutMs);
    // Hangs up the slave side: the device "disappears".
    void CloseMaster();

    // On another thread: waits for the next request frame (up to its flag),
    // then sends `response`. The future yields the request frame.
    std::future<Bytes> AnswerNextFrame(Bytes response, int timeoutMs = 5000);
    // Same, but hangs up instead of answering.
    std::future<Bytes> HangUpAfterNextFrame(int timeoutMs = 5000);

  private:
    int master_ = -1;
    int slave_ = -1;
    int comNumber_ = 0;
    std::string slavePath_;
};

// The frame of `packet` as the modem sends it.
Bytes Frame(const Bytes& packet);

}  // namespace linktest
