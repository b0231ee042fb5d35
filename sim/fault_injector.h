// Named faults of the diagnostic port, armed like those of a test emulator:
// for the next N replies or until cleared. Each reply consumes one use of
// every armed fault, so faults of different kinds combine (a log packet
// first and the reply split, say).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zsim {

enum class FaultKind {
    NoReply,         // the reply is swallowed
    BadFcs,          // the reply frame carries a wrong FCS
    Delay,           // the reply is held back `param` ms
    Split,           // the reply frame is written in two halves, `param` ms apart
    LogPacketFirst,  // an unsolicited log packet (0x10) goes out just before the reply
    MsgPacketFirst,  // an unsolicited message packet (0x1F) goes out just before the reply
    LoneFlag,        // a lone 0x7E goes out just before the reply frame
    Garbage,         // `param` bytes of noise with no flag go out instead of the reply
    Reject,          // the reply carries status `param` and no data
    Unplug,          // no reply; the modem drops off the bus, back after `param` ms (0: stays off)
};

std::string_view FaultName(FaultKind kind);
std::optional<FaultKind> FaultKindFromName(std::string_view name);
int DefaultFaultParam(FaultKind kind);
// Every fault name, for help texts.
std::vector<std::string_view> FaultNames();

enum class Repeat { Counted, UntilCleared };

struct ArmedFault {
    Repeat repeat = Repeat::Counted;
    int remaining = 1;  // replies left while Counted
    int param = 0;
};

// What to put on the wire for one reply.
struct ReplyPlan {
    struct Write {
        std::vector<uint8_t> bytes;
        int pauseAfterMs = 0;
    };
    int delayMs = 0;
    std::vector<Write> writes;               // empty: nothing is sent
    std::optional<int> unplugReplugAfterMs;  // set: drop off the bus after the writes
};

class FaultInjector {
  public:
    // Arms (or re-arms) one fault; a count below 1 arms nothing.
    void Arm(FaultKind kind, Repeat repeat, int count, int param);
    void Clear();
    void Clear(FaultKind kind);
    std::map<FaultKind, ArmedFault> Armed() const;

    // Plans the wire bytes of one reply packet and uses up one reply of each
    // armed fault.
    ReplyPlan PlanReply(std::span<const uint8_t> replyPacket);

  private:
    std::optional<ArmedFault> Take(FaultKind kind);

    mutable std::mutex mutex_;
    std::map<FaultKind, ArmedFault> armed_;
};

}  // namespace zsim
