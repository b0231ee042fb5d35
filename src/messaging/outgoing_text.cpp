/*
 * Chooses how an outgoing text is sent. "\r\n" pairs become "\n", and an over-limit text is
 * flagged and cut. Text with no high byte then tries the GSM alphabet, and falls back to code page
 * 949 when it has high bytes or encodes past kMaxGsmBytes.
 */
#include "messaging/outgoing_text.h"

#include <cstdio>

#include "messaging/gsm_alphabet.h"
#include "messaging/text_codec.h"

namespace messaging {
namespace {

std::string JoinLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a '\r' directly followed by '\n' is dropped; a lone '\r' stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

bool HasHighByte(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

}  // namespace

OutgoingText ChooseOutgoing(std::string_view typed, int limit) {
    OutgoingText out;
    std::string text = typed.empty() ? std::string(kEmptyMessageText) : JoinLines(typed);
    out.limit = limit;
    out.length = static_cast<int>(text.size());
    if (limit >= 0 && out.length > limit) {
        out.verdict = OutgoingVerdict::TooLong;
        text = FitCp949(text, static_cast<size_t>(limit));
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    }
    out.encoding = HasHighByte(text) ? Encoding::Local : Encoding::Gsm7;
    if (out.encoding == Encoding::Gsm7) {
        std::string gsm;
        const int bytes = EncodeGsm(text, gsm);
        // Example: 130 plain ASCII bytes with no special characters encode to 130 bytes, which is
        // over 128, so the text goes as Local.
        if (bytes <= kMaxGsmBytes) {
            out.userData = std::move(gsm);
            out.userDataLength = bytes;
            return out;
        }
        out.encoding = Encoding::Local;
    }
    out.userData = FitCp949(text, kStoredTextBytes);
    // The length counts the text's bytes capped at kStoredTextBytes; it is not taken from the
    // fitted userData.
    out.userDataLength = static_cast<int>(std::min(text.size(), kStoredTextBytes));
    return out;
}

std::string TooLongMessage(const OutgoingText& refused) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "최대 메세지 길이를 초과 하였습니다 (Max:%d, Now:%d)",
                  refused.limit, refused.length);
    return buffer;
}

}  // namespace messaging
