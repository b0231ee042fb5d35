// The AT terminal's port: the link's serial port object on the modem's AT
// interface, found by the terminal's own copy of the port search, opened
// once, and a line exchange that waits for the answer's line feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/comm_port.h"
#include "link/port_discovery.h"
#include "platform/message_box.h"

namespace atterm {

inline constexpr uint8_t kLineFeed = 0x0A;
inline constexpr int32_t kTerminalBaudRate = 115200;
// How long a command waits for its answer's line feed.
inline constexpr uint32_t kCommandTimeoutMs = 3000;
// After the line feed, time for the rest of the answer to arrive.
inline constexpr uint32_t kAnswerSettleMs = 50;
// One exchange reads at most this much; the rest waits for the next one.
inline constexpr size_t kAnswerCapacity = 1024;

// The answer and a terminating zero.
using AnswerBuffer = std::array<uint8_t, kAnswerCapacity + 1>;

// Result of one exchange.
enum TerminalResult : uint8_t {
    kAnswered = 0,
    kWriteFailed = 1,  // also when the port is not open
    kNothingRead = 2,  // woken, but nothing could be read
    kTimedOut = 3,
};

class AtPort : private zlink::CommPortOwner {
  public:
    AtPort();
    // Closes the port when it is still open.
    ~AtPort() override;
    AtPort(const AtPort&) = delete;
    AtPort& operator=(const AtPort&) = delete;

    // Searches for the AT interface twice (the second result counts), then
    // opens it with the line feed as event character. False when no port was
    // found or it could not be opened (held by another program, gone); the
    // search's own box is the only thing shown.
    bool Open(platform::MessageBoxService& boxes);
    bool IsOpen() const { return port_.IsOpen(); }
    // The port number the last Open used (-1 or 0 when none was found).
    int PortNumber() const { return portNumber_; }
    void Close() { port_.ClosePort(); }

    // Writes `request`, waits up to `timeoutMs` for a line feed, gives the
    // answer kAnswerSettleMs more, then reads what is queued (at most
    // kAnswerCapacity bytes) into `answer`, zero-terminated. The monitor is
    // always let go on afterwards.
    TerminalResult Transact(const uint8_t* request, size_t length, AnswerBuffer& answer,
                            size_t& answerLength, uint32_t timeoutMs);

  private:
    // The event-character notice of the open period's first moments (notify
    // mode is on during the open); accepted and ignored.
    void OnEventCharacter(int portHandle, intptr_t lParam) override;

    zlink::CCommPort port_;
    int portNumber_ = zlink::kPortNotFound;
};

}  // namespace atterm
