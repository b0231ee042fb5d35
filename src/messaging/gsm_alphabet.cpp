#include "messaging/gsm_alphabet.h"

#include <array>
#include <cstdint>

namespace messaging {
namespace {

constexpr unsigned char kEscape = 0x1B;

struct Pair {
    unsigned char local;
    unsigned char gsm;
};

// The mapping between local bytes and GSM codes. The Greek capitals of GSM
// 0x10 and 0x12-0x1A are not in this table: see kGreek.
constexpr Pair kMapping[] = {
    {0x24, 0x02}, {0x40, 0x00}, {0x5F, 0x11}, {0xA1, 0x40}, {0xA3, 0x01}, {0xA4, 0x24},
    {0xA5, 0x03}, {0xA7, 0x5F}, {0xBF, 0x60}, {0xC4, 0x5B}, {0xC5, 0x0E}, {0xC6, 0x1C},
    {0xC7, 0x09}, {0xC9, 0x1F}, {0xD1, 0x5D}, {0xD6, 0x5C}, {0xD8, 0x0B}, {0xDC, 0x5E},
    {0xDF, 0x1E}, {0xE0, 0x7F}, {0xE4, 0x7B}, {0xE5, 0x0F}, {0xE6, 0x1D}, {0xE8, 0x04},
    {0xE9, 0x05}, {0xEC, 0x07}, {0xF1, 0x7D}, {0xF2, 0x08}, {0xF6, 0x7C}, {0xF8, 0x0C},
    {0xF9, 0x06}, {0xFC, 0x7E},
};

// GSM's Greek capitals as code page 949 writes them (row A5). Single bytes
// 0x90-0x9A would be read by that code page as lead bytes and garble the
// text after them.
struct Greek {
    unsigned char gsm;
    char cp949[2];
};
constexpr Greek kGreek[] = {
    {0x10, {'\xA5', '\xC4'}},  // Delta
    {0x12, {'\xA5', '\xD5'}},  // Phi
    {0x13, {'\xA5', '\xC3'}},  // Gamma
    {0x14, {'\xA5', '\xCB'}},  // Lambda
    {0x15, {'\xA5', '\xD8'}},  // Omega
    {0x16, {'\xA5', '\xD0'}},  // Pi
    {0x17, {'\xA5', '\xD7'}},  // Psi
    {0x18, {'\xA5', '\xD2'}},  // Sigma
    {0x19, {'\xA5', '\xC8'}},  // Theta
    {0x1A, {'\xA5', '\xCE'}},  // Xi
};

// Escape 0x1B + code. The euro sign and the form feed are sent by networks
// though our outgoing side never uses them; they decode as the alphabet
// defines them instead of as unknown codes.
struct Extension {
    unsigned char code;
    std::string_view local;
};
constexpr Extension kExtensions[] = {
    {0x3C, "["},    {0x2F, "\\"}, {0x3E, "]"}, {0x14, "^"},        {0x28, "{"},
    {0x40, "|"},    {0x29, "}"},  {0x3D, "~"}, {0x65, "\xA2\xE6"},  // euro, code page 949
    {0x0A, "\x0C"},
};
// Only these are produced when encoding.
constexpr int kEncodableExtensions = 8;

struct Tables {
    std::array<int16_t, 256> encode{};         // local byte -> GSM code, -1 none
    std::array<int16_t, 256> encodeEscape{};   // local byte -> extension code, -1 none
    std::array<std::string_view, 256> decode;  // GSM code -> local text
    std::array<std::string_view, 256> decodeEscape;

    Tables() {
        for (int i = 0; i < 256; ++i) {
            encode[i] = -1;
            encodeEscape[i] = -1;
        }
        for (const Pair& p : kMapping) {
            if (InSpecialSet(p.local)) encode[p.local] = p.gsm;
        }
        for (int i = 0; i < kEncodableExtensions; ++i) {
            encodeEscape[static_cast<unsigned char>(kExtensions[i].local[0])] = kExtensions[i].code;
        }
    }
};

const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
        static char singles[256];
        for (const Pair& p : kMapping) {
            // A GSM 0x60 is not special: it passes unchanged.
            if (p.gsm == 0x00 || InSpecialSet(p.gsm)) {
                singles[p.gsm] = static_cast<char>(p.local);
                t.decode[p.gsm] = std::string_view(&singles[p.gsm], 1);
            }
        }
        for (const Greek& g : kGreek) t.decode[g.gsm] = std::string_view(g.cp949, 2);
        for (const Extension& e : kExtensions) t.decodeEscape[e.code] = e.local;
        return t;
    }();
    return tables;
}

}  // namespace

bool InSpecialSet(unsigned char byte) {
    if (byte >= 0x01 && byte <= 0x09) return true;
    if (byte == 0x0B || byte == 0x0C) return true;
    if (byte >= 0x0E && byte <= 0x1F) return true;
    switch (byte) {
        case '$':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '_':
        case '{':
        case '|':
        case '}':
        case '~':
        case 0x7F:
            return true;
        default:
            return false;
    }
}

int EncodeGsm(std::string_view text, std::string& out) {
    const Tables& t = GetTables();
    int written = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!InSpecialSet(byte)) {
            out.push_back(c);
            written += 1;
        } else if (t.encode[byte] >= 0) {
            out.push_back(static_cast<char>(t.encode[byte]));
            written += 1;
        } else if (t.encodeEscape[byte] >= 0) {
            out.push_back(static_cast<char>(kEscape));
            out.push_back(static_cast<char>(t.encodeEscape[byte]));
            written += 2;
        } else {
            out.push_back(' ');
            written += 1;
        }
    }
    return written;
}

int DecodeGsm(std::string_view gsm, std::string& out) {
    const Tables& t = GetTables();
    int characters = 0;
    for (size_t i = 0; i < gsm.size(); ++i) {
        const auto byte = static_cast<unsigned char>(gsm[i]);
        ++characters;
        if (byte == kEscape) {
            // An escape with nothing after it is an unknown extension.
            const bool hasCode = i + 1 < gsm.size();
            const std::string_view local =
                hasCode ? t.decodeEscape[static_cast<unsigned char>(gsm[i + 1])] : "";
            out.append(local.empty() ? std::string_view(" ") : local);
            if (hasCode) ++i;
        } else if (byte == 0x00 || InSpecialSet(byte)) {
            // 0x00 is outside the special set but is the alphabet's "@".
            out.append(t.decode[byte]);
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return characters;
}

}  // namespace messaging
