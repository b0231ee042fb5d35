#include "ras/line_standin.h"

#include <chrono>

#include "ras/modem_dialogue.h"
#include "ras/ras_errors.h"

namespace ras {

namespace {

constexpr std::string_view kCarrierLost = "\r\nNO CARRIER";

// Two lowercase hex digits per byte, high nibble first, so a name or password with blanks or line
// ends still forms one word without spaces: "A\r" becomes "410d". Empty text gives an empty word.
std::string Hex(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

std::string StandInAuthLine(std::string_view userName, std::string_view password) {
    return "AUTH " + Hex(userName) + " " + Hex(password) + "\r";
}

uint32_t StandInAuthenticate(SerialLine& line, std::string_view userName, std::string_view password,
                             int timeoutMs, const std::atomic<bool>& cancel) {
    if (!line.Write(StandInAuthLine(userName, password))) return kDisconnected;
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole wait, and each read gets only what is left of it, so a stream
    // of unrelated lines cannot stretch the wait past timeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    ReplyLineSplitter splitter;
    char buffer[256];
    while (!cancel) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return kPppTimeout;
        // A count of 0 feeds nothing and the loop checks cancel and the deadline again; only a
        // negative count ends the wait as a lost line.
        const int n = line.Read(buffer, sizeof buffer, static_cast<int>(left));
        if (n < 0) return kDisconnected;
        // A reply split across two reads is joined by the splitter; lines other than the three
        // answers are skipped.
        for (const std::string& reply : splitter.Feed(std::string_view(buffer, n))) {
            if (reply == "AUTH OK") return kSuccess;
            if (reply == "AUTH FAIL" || reply == "NO CARRIER") return kAuthenticationFailure;
        }
    }
    // Reached only once cancel is set, which is reported like a lost line.
    return kDisconnected;
}

// Once the loss has been seen, every later feed reports it again and passes no data.
CarrierWatch::Result CarrierWatch::Feed(std::string_view bytes) {
    Result result;
    if (lost_) {
        result.carrierLost = true;
        return result;
    }
    // Bytes held from the last feed go first, so a message split across reads is still found:
    // "\r\nNO" then " CARRIER" join into the whole message.
    std::string text = std::move(held_);
    text.append(bytes);
    held_.clear();
    const size_t at = text.find(kCarrierLost);
    if (at != std::string::npos) {
        lost_ = true;
        result.carrierLost = true;
        result.data = text.substr(0, at);
        return result;
    }
    // Keep the longest tail that could still grow into the loss message.
    size_t keep = std::min(text.size(), kCarrierLost.size() - 1);
    // With text "abc\r\nNO", keep starts at 7 (the text's size, below the message's 12 minus 1).
    // It drops to 4, where "\r\nNO" matches the start of the message, so those 4 bytes are held
    // and "abc" goes out.
    for (; keep > 0; --keep)
        if (kCarrierLost.substr(0, keep) == std::string_view(text).substr(text.size() - keep))
            break;
    // At most 11 bytes are held, since a whole message would have been found above.
    held_ = text.substr(text.size() - keep);
    text.resize(text.size() - keep);
    result.data = std::move(text);
    return result;
}

}  // namespace ras
