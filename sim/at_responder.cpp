/*
 * Turns the bytes arriving on an AT-command port into the bytes to send back. Feed collects
 * characters into line_, EndLine closes a line at CR or LF, and Answer maps the upper-cased line
 * to a result code. The partial line, the overflow flag, the last-byte-was-CR flag and the echo
 * setting all persist between Feed calls, so a command split over several reads still works.
 * Answer changes echo_, and EndLine reads it before calling Answer.
 */
#include "at_responder.h"

#include <algorithm>
#include <cctype>

namespace zsim {

namespace {

constexpr const char* kOk = "\r\nOK\r\n";
constexpr const char* kError = "\r\nERROR\r\n";
constexpr char kBackspace = 0x08;

// The cast to unsigned char keeps bytes above 0x7F from reaching toupper as negative values, which
// it does not accept.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A text shorter than the prefix yields a shorter substring, so it never matches.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string InformationThenOk(const std::string& text) {
    // For example, "X" gives "\r\nX\r\n\r\nOK\r\n": the information and the OK each sit between
    // their own CR LF pairs.
    return "\r\n" + text + "\r\n" + kOk;
}

}  // namespace

std::string AtResponder::Feed(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        // afterCr_ is updated for every byte, including across Feed calls, so only an LF
        // immediately after a CR is dropped; CR LF ends one line, while LF CR ends two.
        const bool lfAfterCr = c == '\n' && afterCr_;
        afterCr_ = c == '\r';
        if (lfAfterCr) continue;
        if (c == '\r' || c == '\n') {
            out += EndLine();
        } else if (c == kBackspace) {
            if (!line_.empty()) line_.pop_back();
        } else if (line_.size() < kMaxLineLength) {
            line_ += c;
        } else {
            lineTooLong_ = true;
        }
    }
    return out;
}

std::string AtResponder::EndLine() {
    std::string line;
    line.swap(line_);
    const bool tooLong = lineTooLong_;
    lineTooLong_ = false;
    // A bare line end gets no reply. A flagged line still gets ERROR even if backspaces emptied
    // it, because lineTooLong_ is not cleared by backspace.
    if (line.empty() && !tooLong) return {};
    // The echo is the line as kept, with backspaced characters already removed, followed by a CR.
    const std::string echo = echo_ ? line + "\r" : std::string();
    // The echo setting a command changes applies from the next line on.
    return echo + (tooLong ? std::string(kError) : Answer(line));
}

std::string AtResponder::Answer(const std::string& line) {
    const std::string command = Upper(line);
    if (command == "AT") return kOk;
    if (command == "ATZ" || command == "AT&F") {
        echo_ = true;
        return kOk;
    }
    if (command == "ATE" || command == "ATE0") {
        echo_ = false;
        return kOk;
    }
    if (command == "ATE1") {
        echo_ = true;
        return kOk;
    }
    if (command == "ATI")
        return InformationThenOk("Manufacturer: " + identity_.manufacturer + "\r\nModel: " +
                                 identity_.model + "\r\nRevision: " + identity_.revision);
    if (command == "AT+CGMI") return InformationThenOk(identity_.manufacturer);
    if (command == "AT+CGMM") return InformationThenOk(identity_.model);
    if (command == "AT+CGMR") return InformationThenOk(identity_.revision);
    // The QoS profile lines of the program's start-up, the operator's own
    // variant ("AT+CGEQREQ<operator>SEC=...") included.
    if (StartsWith(command, "AT+CGEQREQ") && command.find('=') != std::string::npos) return kOk;
    if (StartsWith(command, "AT+CGDCONT=")) return kOk;
    // Every command not matched above, such as "AT+CSQ", answers ERROR.
    return kError;
}

}  // namespace zsim
