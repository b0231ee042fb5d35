/*
 * Sends one command line through the AT port and appends either the answer text or the fixed error
 * text to the output.
 */
#include "atterm/terminal_session.h"

namespace atterm {

SendOutcome TerminalSession::Send(const std::string& commandLine, uint32_t timeoutMs) {
    // An empty line sends nothing; any other line always appends something, even on a timeout.
    if (commandLine.empty()) return SendOutcome::NothingSent;
    const std::string request = commandLine + "\r\n";
    AnswerBuffer answer{};
    size_t length = 0;
    const TerminalResult result = port_.Transact(reinterpret_cast<const uint8_t*>(request.data()),
                                                 request.size(), answer, length, timeoutMs);
    if (result == kAnswered)
        output_.append(reinterpret_cast<const char*>(answer.data()));  // up to the first zero
    else
        output_.append(kCommandErrorText);
    return SendOutcome::Appended;
}

}  // namespace atterm
