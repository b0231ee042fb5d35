// What the terminal window does with its port: one command line at a time,
// the answer (or the error text) appended to an output that grows until it
// is cleared.
#pragma once

#include <string>

#include "atterm/at_port.h"

namespace atterm {

// Appended for every command that got no answer.
inline constexpr const char* kCommandErrorText = "\r\nCOMMAND ERROR";

enum class SendOutcome {
    NothingSent,  // empty command line
    Appended,     // the answer or the error text was appended
};

class TerminalSession {
  public:
    // Opens the port once; every command fails when that did not work.
    bool Open(platform::MessageBoxService& boxes) { return port_.Open(boxes); }
    bool IsOpen() const { return port_.IsOpen(); }
    void Close() { port_.Close(); }

    // Sends the line with "\r\n" and appends what came back: the modem's
    // answer up to its first zero byte (normally starting with the echo of
    // the command), or kCommandErrorText.
    SendOutcome Send(const std::string& commandLine, uint32_t timeoutMs = kCommandTimeoutMs);

    const std::string& Output() const { return output_; }
    void Clear() { output_.clear(); }

  private:
    AtPort port_;
    std::string output_;
};

}  // namespace atterm
