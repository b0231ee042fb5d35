// The modem interface ("MI_01") behind its own thread: the dial-up
// responder answers the program's bytes, and while a call is up the line
// streams data at the scenario's rate. The call ends when the program drops
// DTR (sets the line speed to 0), sends "+++" and "ATH", stops reading the
// line for kStallDropMs (a program that died with the port open), or the
// control channel drops it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "dialup_responder.h"
#include "scenario_state.h"

namespace zsim {

// The bytes streamed while online: a repeating text without '+' (so it can
// never be read as an escape) and without line ends or upper-case letters
// (so it can never be read as a modem reply).
inline constexpr std::string_view kLinePattern = "abcdefghijklmnopqrstuvwxyz0123456789";

struct DialUpCounters {
    bool online = false;
    uint64_t streamed = 0;      // data bytes written to the line in this call
    uint64_t dataReceived = 0;  // data bytes the program sent in this call
    uint32_t calls = 0;         // calls that reached the data phase since plugged
    uint32_t hangUpsByDtr = 0;
    uint32_t hangUpsByCommand = 0;
};

class DialUpServer {
  public:
    static constexpr int kStreamTickMs = 50;
    static constexpr int kStallDropMs = 3000;

    // `masterFd` stays owned by the caller and must outlive the server's run.
    DialUpServer(int masterFd, ScenarioState& state);
    ~DialUpServer();
    DialUpServer(const DialUpServer&) = delete;
    DialUpServer& operator=(const DialUpServer&) = delete;

    void Start();
    void Stop();

    // Asks the port thread to drop the carrier; false when no call is up.
    bool RequestDrop();
    DialUpCounters Counters() const;

  private:
    void Run();
    bool DtrDropped() const;
    void Answer(const std::string& bytes);
    void Stream(int64_t elapsedUs);
    void EndCall(const char* why);

    const int masterFd_;
    ScenarioState& state_;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> dropRequested_{false};

    // Port thread only.
    DialUpResponder responder_;
    double credit_ = 0;  // bytes the rate allows that are not written yet
    size_t patternAt_ = 0;
    int64_t stalledUs_ = 0;

    mutable std::mutex countersMutex_;
    DialUpCounters counters_;
};

}  // namespace zsim
