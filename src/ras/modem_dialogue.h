// The modem's command dialogue before the data phase: the initialisation,
// "ATD" + number and the wait for the final reply, each with its time-out.
// The line splitting is apart from the I/O so that it can be tested alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ras/modem_reply.h"
#include "ras/tty_port.h"

namespace ras {

struct DialTimeouts {
    int commandMs = 3000;      // a reply to each initialisation command
    int connectMs = 60000;     // the final reply to the dial
    int authMs = 15000;        // the stand-in's account check, or pppd up to IP
    int hangUpMs = 1500;       // the modem's word after DTR or "+++" / "ATH"
    int escapeGuardMs = 1100;  // silence before and after "+++"
};

// Cuts the modem's bytes into lines: CR or LF ends a line, empty lines are
// dropped, an overlong line is cut so nothing grows without bound.
class ReplyLineSplitter {
  public:
    static constexpr size_t kMaxLine = 256;
    std::vector<std::string> Feed(std::string_view bytes);

  private:
    std::string partial_;
};

// A number the modem may be sent: digits, '*', '#', '+', ',' and the dial
// modifiers P, T, W (either case); 1 to 64 of them.
bool IsDialableNumber(std::string_view number);

class ModemDialogue {
  public:
    // `cancel` ends a wait early (the caller hangs up meanwhile).
    ModemDialogue(SerialLine& line, const DialTimeouts& timeouts, const std::atomic<bool>& cancel);

    // Resets the modem, echo off, DTR drop hangs up: 0, or kHardwareFailure
    // when it answers ERROR or nothing, kDisconnected when cancelled.
    uint32_t Initialise();
    // 0 on CONNECT, else the reply's error (kNoAnswer when nothing came in
    // time, kInvalidParameter for a number the modem must not be sent).
    uint32_t Dial(std::string_view number);
    // "+++" with its guard times, then "ATH": true when the modem answered.
    bool EscapeAndHangUp();

    // Waits for a line classified as anything but None (or a time-out).
    ModemReply WaitForFinal(int timeoutMs, std::string* lineOut = nullptr);

  private:
    ModemReply Command(std::string_view command, int timeoutMs);

    SerialLine& line_;
    DialTimeouts timeouts_;
    const std::atomic<bool>& cancel_;
    ReplyLineSplitter splitter_;
    std::vector<std::string> pending_;
};

}  // namespace ras
