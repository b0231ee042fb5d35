/*
 * Tests the conversion between local text and the GSM alphabet. Escaped characters become 0x1B
 * pairs, the other special bytes are remapped, other control bytes become spaces, and high bytes
 * pass through. The counts returned differ by direction: encoding reports bytes written, while
 * decoding reports characters, so an escape pair counts as one. The tests also check that
 * printable ASCII round-trips and pin the exact set of bytes treated as special.
 */
#include <gtest/gtest.h>

#include <string>

#include "messaging/gsm_alphabet.h"

namespace messaging {
namespace {

// Returns the encoded bytes and, if asked, the count EncodeGsm reported.
std::string Encode(std::string_view text, int* count = nullptr) {
    std::string out;
    const int n = EncodeGsm(text, out);
    if (count) *count = n;
    return out;
}

// Returns the decoded text and, if asked, the character count DecodeGsm reported.
std::string Decode(std::string_view gsm, int* count = nullptr) {
    std::string out;
    const int n = DecodeGsm(gsm, out);
    if (count) *count = n;
    return out;
}

TEST(GsmAlphabet, EscapedCharacterCountsTwoBytesOneCharacter) {
    int bytes = 0;
    // "{" becomes the pair 0x1B 0x28, so three characters take four bytes.
    EXPECT_EQ(Encode("a{b", &bytes), std::string("\x61\x1B\x28\x62", 4));
    EXPECT_EQ(bytes, 4);
    int characters = 0;
    EXPECT_EQ(Decode(std::string("\x61\x1B\x28\x62", 4), &characters), "a{b");
    EXPECT_EQ(characters, 3);
}

TEST(GsmAlphabet, EncodeTable) {
    struct Case {
        std::string local;
        std::string gsm;
    };
    const Case cases[] = {
        {"$", std::string("\x02", 1)},
        {"@", std::string("\x00", 1)},
        {"_", std::string("\x11", 1)},
        {"\t", " "},  // other controls become spaces
        {"\x7F", " "},
        {"\x01", " "},
        {"\n\r", "\n\r"},  // outside the special set
        {"`", "`"},
        {"\xA3\xE9", "\xA3\xE9"},  // high bytes pass unchanged
        {"[", "\x1B\x3C"},
        {"\\", "\x1B\x2F"},
        {"]", "\x1B\x3E"},
        {"^", "\x1B\x14"},
        {"{", "\x1B\x28"},
        {"|", "\x1B\x40"},
        {"}", "\x1B\x29"},
        {"~", "\x1B\x3D"},
        {"Hello 123", "Hello 123"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.local), c.gsm) << c.local;
}

TEST(GsmAlphabet, DecodeTable) {
    struct Case {
        std::string gsm;
        std::string local;
        int characters;
    };
    const Case cases[] = {
        {std::string("\x00", 1), "@", 1},  // the mapping's "@" wins for 0x00
        {"\x02", "$", 1},
        {"\x11", "_", 1},
        {"\x01", "\xA3", 1},
        {"\x40", "\xA1", 1},  // GSM "@" position is the inverted "!"
        {"\x24", "\xA4", 1},
        {"\x5B\x5C\x5D\x5E\x5F", "\xC4\xD6\xD1\xDC\xA7", 5},
        {"\x7B\x7C\x7D\x7E\x7F", "\xE4\xF6\xF1\xFC\xE0", 5},
        {"\x60", "\x60", 1},  // 0x60 is not special
        {"\n\r", "\n\r", 2},
        {"\x10", "\xA5\xC4", 1},  // Greek capitals in code page 949
        {"\x18\x19", "\xA5\xD2\xA5\xC8", 2},
        {"\x1B\x3C\x1B\x2F\x1B\x3E\x1B\x14", "[\\]^", 4},
        {"\x1B\x28\x1B\x40\x1B\x29\x1B\x3D", "{|}~", 4},
        {"\x1B\x65", "\xA2\xE6", 1},  // euro
        {"\x1B\x0A", "\x0C", 1},      // form feed
        {"\x1B\x41", " ", 1},         // unknown extension
        {"ab\x1B", "ab ", 3},         // escape with nothing after it
        {"\xC8\xFF", "\xC8\xFF", 2},
    };
    for (const Case& c : cases) {
        int characters = 0;
        EXPECT_EQ(Decode(c.gsm, &characters), c.local);
        EXPECT_EQ(characters, c.characters);
    }
}

TEST(GsmAlphabet, EveryEncodableTextComesBack) {
    std::string text;
    for (int b = 0x20; b < 0x7F; ++b) text.push_back(static_cast<char>(b));
    text += "\n\r";
    // Every printable ASCII byte plus LF and CR survives an encode and a decode, escaped
    // characters included. Control bytes and 0x7F are not covered, because they encode to spaces.
    EXPECT_EQ(Decode(Encode(text)), text);
}

// The special set is 0x01 to 0x1F without LF and CR, plus the listed punctuation and 0x7F. Byte
// 0x00 is not in it.
TEST(GsmAlphabet, SpecialSetIsExactlyTheListedBytes) {
    std::string special;
    for (int b = 0; b < 256; ++b) {
        if (InSpecialSet(static_cast<unsigned char>(b))) special.push_back(static_cast<char>(b));
    }
    std::string expected;
    for (int b = 0x01; b <= 0x1F; ++b) {
        if (b != 0x0A && b != 0x0D) expected.push_back(static_cast<char>(b));
    }
    expected += "$@[\\]^_{|}~\x7F";
    EXPECT_EQ(special, expected);
}

}  // namespace
}  // namespace messaging
