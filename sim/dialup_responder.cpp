/*
 * Plays the modem port's side of a dial-up call as a small state machine. Feed collects
 * command-mode bytes into a line, echoing them when echo is on. Each line end goes to Command or,
 * after a connecting dial, to Authenticate. Command answers a fixed set of AT commands and moves
 * between the Command, Online and OnlineCommand modes. The dial's reply comes from the scenario's
 * outcome through kOutcomes, which ParseDialOutcome and DialOutcomeName also read. HexText and
 * FromHexText encode and decode the handshake's account fields.
 */
#include "dialup_responder.h"

#include <cctype>

namespace zsim {

namespace {

constexpr const char* kCrLf = "\r\n";
// Characters past this length are dropped from the line but still echoed.
constexpr size_t kMaxLine = 512;

// A final result code framed by CR LF on both sides, so Final("OK") is "\r\nOK\r\n".
std::string Final(const char* code) {
    return std::string(kCrLf) + code + kCrLf;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

struct OutcomeName {
    DialOutcome outcome;
    const char* name;
    const char* reply;
};

// NoReply has no reply text: dialing with it answers nothing and leaves the line in command mode.
constexpr OutcomeName kOutcomes[] = {
    {DialOutcome::Connect, "connect", "CONNECT 7200000"},
    {DialOutcome::Busy, "busy", "BUSY"},
    {DialOutcome::NoAnswer, "no-answer", "NO ANSWER"},
    {DialOutcome::NoCarrier, "no-carrier", "NO CARRIER"},
    {DialOutcome::NoDialtone, "no-dialtone", "NO DIALTONE"},
    {DialOutcome::Error, "error", "ERROR"},
    {DialOutcome::NoReply, "no-reply", nullptr},
};

}  // namespace

bool ParseDialOutcome(std::string_view text, DialOutcome& out) {
    for (const OutcomeName& o : kOutcomes)
        if (text == o.name) {
            out = o.outcome;
            return true;
        }
    return false;
}

const char* DialOutcomeName(DialOutcome outcome) {
    for (const OutcomeName& o : kOutcomes)
        if (o.outcome == outcome) return o.name;
    // An outcome missing from the table yields an empty name.
    return "";
}

std::string HexText(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Example: the byte 0x4A becomes "4a", high nibble first and always lowercase.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

bool FromHexText(std::string_view hex, std::string& out) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Odd length fails before out is touched. A bad digit fails after out already holds the bytes
    // decoded so far.
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

std::string DialUpResponder::Feed(std::string_view bytes, const DialUpScenario& scenario) {
    std::string out;
    for (char c : bytes) {
        if (mode_ == Mode::Online) {
            // "+++" with nothing between the pluses returns to command mode.
            plusRun_ = c == '+' ? plusRun_ + 1 : 0;
            ++dataReceived_;
            if (plusRun_ == 3) {
                plusRun_ = 0;
                mode_ = Mode::OnlineCommand;
                out += Final("OK");
            }
            continue;
        }
        // A carriage return always ends a line, but a line feed only ends a non-empty one. So
        // "AT\r\n" is answered once, and a bare carriage return still echoes "\r".
        if (c == '\r' || c == '\n') {
            if (c == '\r' || !line_.empty()) out += EndLine(scenario);
            continue;
        }
        // The handshake line is never echoed.
        if (mode_ != Mode::Authenticating && echo_) out += c;
        if (line_.size() < kMaxLine) line_ += c;
    }
    return out;
}

std::string DialUpResponder::EndLine(const DialUpScenario& scenario) {
    std::string line;
    line.swap(line_);
    if (mode_ == Mode::Authenticating) return Authenticate(line, scenario);
    if (echo_) return std::string("\r") + (line.empty() ? "" : Command(line, scenario));
    return line.empty() ? "" : Command(line, scenario);
}

std::string DialUpResponder::Command(const std::string& line, const DialUpScenario& scenario) {
    const std::string upper = Upper(line);
    // Matching is case-insensitive because the line was uppercased. Anything not starting with AT
    // is an error.
    if (upper.rfind("AT", 0) != 0) return Final("ERROR");
    const std::string body = upper.substr(2);
    // These commands are accepted without effect. An empty body is a bare "AT".
    if (body.empty() || body == "Z" || body == "&F" || body == "&C1" || body == "&D2" ||
        body == "V1" || body == "Q0" || body == "S0=0" || body.rfind("+CGDCONT", 0) == 0)
        return Final("OK");
    if (body == "E0" || body == "E1") {
        echo_ = body == "E1";
        return Final("OK");
    }
    if (body == "H" || body == "H0") {
        const bool wasUp = mode_ == Mode::OnlineCommand;
        mode_ = Mode::Command;
        // Hanging up from OnlineCommand ends the call, so NO CARRIER comes before OK.
        return wasUp ? Final("NO CARRIER") + Final("OK") : Final("OK");
    }
    if (body == "O" && mode_ == Mode::OnlineCommand) {
        mode_ = Mode::Online;
        return Final("CONNECT 7200000");
    }
    // A dial is accepted only in plain command mode. From OnlineCommand it falls through to ERROR.
    if (body.rfind("D", 0) == 0 && mode_ == Mode::Command) {
        for (const OutcomeName& o : kOutcomes)
            if (o.outcome == scenario.outcome) {
                if (!o.reply) return "";
                // Only Connect leads to the handshake. Every other outcome replies and stays in
                // command mode.
                if (o.outcome == DialOutcome::Connect) mode_ = Mode::Authenticating;
                return Final(o.reply);
            }
    }
    return Final("ERROR");
}

std::string DialUpResponder::Authenticate(const std::string& line, const DialUpScenario& scenario) {
    // "AUTH <hex user> <hex password>"; anything else is a refused account.
    std::string user, password;
    bool ok = false;
    // The prefix is case-sensitive, because this line is not uppercased. Everything after the
    // first space must be valid hex for the password.
    if (line.rfind("AUTH ", 0) == 0) {
        std::string_view rest = std::string_view(line).substr(5);
        size_t space = rest.find(' ');
        ok = space != std::string_view::npos && FromHexText(rest.substr(0, space), user) &&
             FromHexText(rest.substr(space + 1), password);
    }
    if (ok &&
        (scenario.anyAccount || (user == scenario.userName && password == scenario.password))) {
        mode_ = Mode::Online;
        // The data count restarts with each accepted call.
        dataReceived_ = 0;
        return "AUTH OK\r\n";
    }
    mode_ = Mode::Command;
    return "AUTH FAIL\r\n" + Final("NO CARRIER");
}

std::string DialUpResponder::Drop() {
    // Authenticating also counts as a call being up, so a drop during the handshake reports NO
    // CARRIER too.
    const bool wasUp = mode_ != Mode::Command;
    mode_ = Mode::Command;
    line_.clear();
    plusRun_ = 0;
    return wasUp ? Final("NO CARRIER") : "";
}

}  // namespace zsim
