// The modem interface's ("MI_01") line handling for dial-up: the AT
// dialogue up to "CONNECT" or the scenario's failure, then the line
// stand-in's handshake ("AUTH <user> <password>" in hex, answered
// "AUTH OK" or "AUTH FAIL"), then the data phase, left by "+++" (answered
// "OK") and ended by "ATH" or a drop. The streaming of data at the line
// rate is the server's job; this class only says whether the line is online.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zsim {

enum class DialOutcome { Connect, Busy, NoAnswer, NoCarrier, NoDialtone, Error, NoReply };

// Parses "connect", "busy", "no-answer", "no-carrier", "no-dialtone", "error", "no-reply".
bool ParseDialOutcome(std::string_view text, DialOutcome& out);
const char* DialOutcomeName(DialOutcome outcome);

struct DialUpScenario {
    DialOutcome outcome = DialOutcome::Connect;
    bool anyAccount = true;  // false: only `userName` / `password` are accepted
    std::string userName;
    std::string password;
    uint32_t downRateBytesPerSecond = 16384;
};

class DialUpResponder {
  public:
    enum class Mode { Command, Authenticating, Online, OnlineCommand };

    // The bytes to send back for bytes received; `scenario` is read at the dial.
    std::string Feed(std::string_view bytes, const DialUpScenario& scenario);
    // The carrier goes: "NO CARRIER" when a call was up, nothing otherwise.
    std::string Drop();

    Mode CurrentMode() const { return mode_; }
    bool Online() const { return mode_ == Mode::Online; }
    // Data bytes the program sent while online.
    uint64_t DataReceived() const { return dataReceived_; }

  private:
    std::string EndLine(const DialUpScenario& scenario);
    std::string Command(const std::string& line, const DialUpScenario& scenario);
    std::string Authenticate(const std::string& line, const DialUpScenario& scenario);

    Mode mode_ = Mode::Command;
    std::string line_;
    bool echo_ = true;
    int plusRun_ = 0;
    uint64_t dataReceived_ = 0;
};

// "AUTH <hex user> <hex password>": what the layer sends after CONNECT.
std::string HexText(std::string_view text);
bool FromHexText(std::string_view hex, std::string& out);

}  // namespace zsim
