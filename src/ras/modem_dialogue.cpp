#include "ras/modem_dialogue.h"

#include <chrono>
#include <thread>

#include "ras/ras_errors.h"

namespace ras {

namespace {

// The initialisation: each command alone, so any modem takes it.
constexpr const char* kInitCommands[] = {"AT", "ATZ", "ATE0", "AT&D2"};

}  // namespace

std::vector<std::string> ReplyLineSplitter::Feed(std::string_view bytes) {
    std::vector<std::string> lines;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!partial_.empty()) lines.push_back(std::move(partial_));
            partial_.clear();
        } else if (partial_.size() < kMaxLine) {
            partial_ += c;
        }
    }
    return lines;
}

bool IsDialableNumber(std::string_view number) {
    if (number.empty() || number.size() > 64) return false;
    for (char c : number) {
        const bool ok = (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+' || c == ',' ||
                        c == 'P' || c == 'p' || c == 'T' || c == 't' || c == 'W' || c == 'w';
        if (!ok) return false;
    }
    return true;
}

ModemDialogue::ModemDialogue(SerialLine& line, const DialTimeouts& timeouts,
                             const std::atomic<bool>& cancel)
    : line_(line), timeouts_(timeouts), cancel_(cancel) {}

ModemReply ModemDialogue::WaitForFinal(int timeoutMs, std::string* lineOut) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[512];
    for (;;) {
        while (!pending_.empty()) {
            std::string line = std::move(pending_.front());
            pending_.erase(pending_.begin());
            const ModemReply reply = ClassifyReply(line);
            if (reply != ModemReply::None) {
                if (lineOut) *lineOut = line;
                return reply;
            }
        }
        if (cancel_) return ModemReply::None;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return ModemReply::None;
        const int n = line_.Read(buffer, sizeof buffer, static_cast<int>(left));
        if (n < 0) return ModemReply::None;
        for (std::string& line : splitter_.Feed(std::string_view(buffer, static_cast<size_t>(n))))
            pending_.push_back(std::move(line));
    }
}

ModemReply ModemDialogue::Command(std::string_view command, int timeoutMs) {
    if (!line_.Write(std::string(command) + "\r")) return ModemReply::None;
    return WaitForFinal(timeoutMs);
}

uint32_t ModemDialogue::Initialise() {
    for (const char* command : kInitCommands) {
        ModemReply reply = Command(command, timeouts_.commandMs);
        // Bytes the modem took after an earlier call ended (data still on
        // its way when the line dropped) run into the first "AT", which then
        // fails; its ERROR ends that line, so it is sent once more.
        if (!cancel_ && reply == ModemReply::Error && command == kInitCommands[0])
            reply = Command(command, timeouts_.commandMs);
        if (cancel_) return kDisconnected;
        if (reply != ModemReply::Ok) return kHardwareFailure;
    }
    return kSuccess;
}

uint32_t ModemDialogue::Dial(std::string_view number) {
    if (!IsDialableNumber(number)) return kInvalidParameter;
    const ModemReply reply = Command("ATD" + std::string(number), timeouts_.connectMs);
    if (cancel_) return kDisconnected;
    // An OK to a dial is not a connection.
    if (reply == ModemReply::Ok) return kNoCarrier;
    return DialErrorFor(reply);
}

bool ModemDialogue::EscapeAndHangUp() {
    // The hang-up runs when the caller has asked to stop: it must not be cut short.
    static const std::atomic<bool> kNever{false};
    ModemDialogue dialogue(line_, timeouts_, kNever);
    std::this_thread::sleep_for(std::chrono::milliseconds(timeouts_.escapeGuardMs));
    if (!line_.Write("+++")) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeouts_.escapeGuardMs));
    // Streamed data may still sit in front of the modem's OK; it is skipped.
    (void)dialogue.WaitForFinal(timeouts_.hangUpMs);
    const ModemReply reply = dialogue.Command("ATH", timeouts_.hangUpMs);
    return reply == ModemReply::Ok || reply == ModemReply::NoCarrier;
}

}  // namespace ras
