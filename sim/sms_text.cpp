/*
 * Converts UTF-8 text into message-body bytes. DecodeUtf8 first turns the text into code points.
 * Utf8ToGsm then looks each one up in the 128-entry basic table, and then in the extension table,
 * whose characters are written as 0x1B followed by a septet. Utf8ToUcs2 instead writes each code
 * point as two bytes, high byte first. Both return nothing as soon as one character cannot be
 * represented.
 */
#include "sms_text.h"

#include <array>

namespace zsim {

namespace {

// The GSM 03.38 default alphabet, by septet.
constexpr std::array<char32_t, 128> kGsmBasic = {
    U'@', U'£', U'$', U'¥', U'è', U'é', U'ù', U'ì', U'ò', U'Ç',  U'\n', U'Ø', U'ø', U'\r', U'Å',
    U'å', U'Δ', U'_', U'Φ', U'Γ', U'Λ', U'Ω', U'Π', U'Ψ', U'Σ',  U'Θ',  U'Ξ', 0x1B, U'Æ',  U'æ',
    U'ß', U'É', U' ', U'!', U'"', U'#', U'¤', U'%', U'&', U'\'', U'(',  U')', U'*', U'+',  U',',
    U'-', U'.', U'/', U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7',  U'8', U'9', U':',  U';',
    U'<', U'=', U'>', U'?', U'¡', U'A', U'B', U'C', U'D', U'E',  U'F',  U'G', U'H', U'I',  U'J',
    U'K', U'L', U'M', U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U',  U'V', U'W', U'X',  U'Y',
    U'Z', U'Ä', U'Ö', U'Ñ', U'Ü', U'§', U'¿', U'a', U'b', U'c',  U'd',  U'e', U'f', U'g',  U'h',
    U'i', U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's',  U't', U'u', U'v',  U'w',
    U'x', U'y', U'z', U'ä', U'ö', U'ñ', U'ü', U'à',
};

// A character reached only through the escape septet 0x1B; septet is the byte written after the
// escape.
struct Escaped {
    char32_t character;
    uint8_t septet;
};
constexpr Escaped kGsmExtension[] = {
    {U'\f', 0x0A}, {U'^', 0x14}, {U'{', 0x28}, {U'}', 0x29}, {U'\\', 0x2F},
    {U'[', 0x3C},  {U'~', 0x3D}, {U']', 0x3E}, {U'|', 0x40}, {U'€', 0x65},
};

// The lead byte's high bits give the number of continuation bytes, and each of those adds 6 bits.
// For "€" (E2 82 AC), E2 gives 2 extra bytes and 0x2, then 0x82 and 0x20AC.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // Every continuation byte must lie inside the text, so a two-byte lead as the last byte
        // fails here.
        if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> Utf8ToGsm(std::string_view utf8) {
    const auto codes = DecodeUtf8(utf8);
    if (!codes) return std::nullopt;
    std::vector<uint8_t> out;
    for (char32_t c : *codes) {
        bool found = false;
        // Septet 0x1B is skipped because it holds the escape itself, so a character is never
        // mapped onto it.
        for (size_t septet = 0; septet < kGsmBasic.size() && !found; ++septet) {
            if (septet != 0x1B && kGsmBasic[septet] == c) {
                out.push_back(static_cast<uint8_t>(septet));
                found = true;
            }
        }
        // Runs only for characters not in the basic table, and each match adds two bytes; "€"
        // becomes 0x1B 0x65.
        for (const Escaped& e : kGsmExtension) {
            if (!found && e.character == c) {
                out.push_back(0x1B);
                out.push_back(e.septet);
                found = true;
            }
        }
        if (!found) return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> Utf8ToUcs2(std::string_view utf8) {
    const auto codes = DecodeUtf8(utf8);
    if (!codes) return std::nullopt;
    std::vector<uint8_t> out;
    for (char32_t c : *codes) {
        // Code points above 0xFFFF do not fit in two bytes; "é" (0xE9) becomes 0x00 0xE9.
        if (c > 0xFFFF) return std::nullopt;
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    return out;
}

}  // namespace zsim
