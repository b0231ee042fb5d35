/*
 * Converts text between UCS-2 (high byte first), the GSM alphabet and code page 949, and fits it
 * into the store's fixed 255-byte field. The constructor builds a table of 949 bytes for every
 * UCS-2 code once, so decoding never calls iconv. Encoding goes through iconv one character at a
 * time. DecodeReceived picks a decoder by the modem's encoding byte and passes the result through
 * FitCp949 before it is stored.
 */
#include "messaging/text_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "messaging/gsm_alphabet.h"

namespace messaging {
namespace {

// Owns one iconv descriptor, so a conversion direction is opened once and reused for many Convert
// calls.
class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("no conversion ") + from + " -> " + to);
        }
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts `in` whole; returns false when any of it does not convert.
    bool Convert(std::string_view in, std::string& out) {
        // Resets the shift state, so a failed earlier call cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Output is appended before the error check, so on failure `out` holds a partial
            // result; callers clear or discard it.
            out.append(buffer, dst);
            // E2BIG only means the 256-byte buffer filled; the loop drains it and continues. Any
            // other error (bad or cut-off input) aborts.
            if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        // Flushes any closing shift sequence the target charset needs.
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, dst);
        return true;
    }

  private:
    iconv_t cd_;
};

bool IsLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

}  // namespace

TextCodec::TextCodec() {
    Iconv toLocal("CP949", "UCS-2BE");
    std::string out;
    // Code 0xFFFF is never converted; the table has no slot for it and Entry returns empty for it.
    for (uint32_t code = 0; code < 0xFFFF; ++code) {
        const char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        out.clear();
        // A code that fails, yields nothing or needs more than two bytes is skipped; its entry
        // stays zero-initialised, so Entry gives an empty view.
        if (!toLocal.Convert(std::string_view(in, 2), out) || out.empty() || out.size() > 2) {
            continue;
        }
        Entry2& e = table_[code];
        e.length = static_cast<uint8_t>(out.size());
        e.bytes[0] = out[0];
        if (out.size() == 2) e.bytes[1] = out[1];
    }
}

std::string_view TextCodec::Entry(uint16_t code) const {
    if (code == 0xFFFF) return {};
    const Entry2& e = table_[code];
    return std::string_view(e.bytes, e.length);
}

void TextCodec::DecodeUcs2(std::string_view bytes, std::string& text) const {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto code = static_cast<uint16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                                static_cast<unsigned char>(bytes[i + 1]));
        text.append(Entry(code));
    }
}

std::string TextCodec::EncodeUcs2(std::string_view text) const {
    Iconv toUcs2("UCS-2BE", "CP949");
    std::string out;
    // Character by character, so one unreadable byte loses only itself.
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end is taken alone (width 1); it fails to convert and is
        // dropped.
        const size_t width = IsLeadByte(byte) && i + 1 < text.size() ? 2 : 1;
        std::string one;
        if (toUcs2.Convert(text.substr(i, width), one)) out += one;
        i += width;
    }
    return out;
}

ReceivedText TextCodec::DecodeReceived(uint8_t encoding, std::string_view bytes) const {
    std::string text;
    uint8_t stored = encoding;
    if (encoding == static_cast<uint8_t>(Encoding::Ucs2)) {
        DecodeUcs2(bytes, text);
        // The stored encoding records the text as now held in code page 949.
        stored = static_cast<uint8_t>(Encoding::Local);
    } else if (encoding == static_cast<uint8_t>(Encoding::Gsm7)) {
        DecodeGsm(bytes, text);
        stored = static_cast<uint8_t>(Encoding::Local);
    } else {
        text.assign(bytes);
    }
    return ReceivedText{stored, FitCp949(text, kStoredTextBytes)};
}

std::string FitCp949(std::string_view text, size_t bytes) {
    size_t keep = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + width > bytes) break;
        i += width;
        // Worked example with bytes = 3 and text "a", a two-byte character, "b": keep goes 1, then
        // 3, then "b" would reach 4 and stops the loop. The min keeps a trailing lone lead byte
        // from pushing keep past the text's end.
        keep = std::min(i, text.size());
    }
    std::string out(text.substr(0, keep));
    out.resize(bytes, '\0');
    return out;
}

}  // namespace messaging
