/*
 * Checks the conversion between big-endian UCS-2 and code page 949 text, and the lookup table
 * behind it. It also checks how a received message becomes a fixed 255-byte, zero-padded local
 * buffer without splitting a double-byte character.
 */
#include <gtest/gtest.h>

#include <string>

#include "messaging/text_codec.h"

namespace messaging {
namespace {

// One codec is built on first use and shared by all tests.
const TextCodec& Codec() {
    static const TextCodec codec;
    return codec;
}

// "안녕" in UCS-2 and in code page 949.
const std::string kHelloUcs2("\xC5\x48\xB1\x55", 4);
const std::string kHelloLocal = "\xBE\xC8\xB3\xE7";

TEST(TextCodec, KoreanUcs2BothWays) {
    std::string text;
    Codec().DecodeUcs2(kHelloUcs2, text);
    EXPECT_EQ(text, kHelloLocal);
    EXPECT_EQ(Codec().EncodeUcs2(kHelloLocal), kHelloUcs2);
}

TEST(TextCodec, TableEntries) {
    EXPECT_EQ(Codec().Entry(0x0041), "A");
    EXPECT_EQ(Codec().Entry(0xAC00), "\xB0\xA1");  // the first syllable
    EXPECT_EQ(Codec().Entry(0x20AC), "\xA2\xE6");  // euro
    // Code units with no table entry give an empty string, and decoding adds nothing for them.
    EXPECT_EQ(Codec().Entry(0xD800), "");          // a lone surrogate
    EXPECT_EQ(Codec().Entry(0xFFFF), "");
}

TEST(TextCodec, Ucs2EdgeCases) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {std::string("\x00\x41\x00", 3), "A"},      // odd last byte ignored
        {std::string("\xD8\x00\x00\x42", 4), "B"},  // missing character adds nothing
        {"", ""},
        {std::string("\x00\x0A", 2), "\n"},
    };
    for (const Case& c : cases) {
        std::string text;
        Codec().DecodeUcs2(c.bytes, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(TextCodec, ReceivedTextRule) {
    struct Case {
        uint8_t encoding;
        std::string bytes;
        uint8_t stored;
        std::string text;
    };
    // Codes 4 and 9 are converted and stored as 16; codes 0, 2 and 6 keep both their bytes and
    // their code. The rest of the buffer is zero in every case.
    const Case cases[] = {
        {4, kHelloUcs2, 16, kHelloLocal}, {9, std::string("a\x1B\x28", 3), 16, "a{"},
        {0, "plain", 0, "plain"},         {2, "ascii", 2, "ascii"},
        {6, kHelloLocal, 6, kHelloLocal},
    };
    for (const Case& c : cases) {
        const ReceivedText r = Codec().DecodeReceived(c.encoding, c.bytes);
        EXPECT_EQ(r.encoding, c.stored);
        ASSERT_EQ(r.text.size(), kStoredTextBytes);
        EXPECT_EQ(r.text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(r.text.find_first_not_of('\0', c.text.size()), std::string::npos);
    }
}

TEST(TextCodec, TenCharactersStoredAs255Bytes) {
    const ReceivedText r = Codec().DecodeReceived(9, "0123456789");
    EXPECT_EQ(r.text.size(), 255u);
    EXPECT_EQ(std::string(r.text.c_str()), "0123456789");
}

TEST(TextCodec, LongTextCutWithoutSplittingACharacter) {
    // 128 Korean syllables are 256 bytes: the last whole one ends at 254.
    std::string ucs2;
    for (int i = 0; i < 128; ++i) ucs2 += kHelloUcs2.substr(0, 2);
    const ReceivedText r = Codec().DecodeReceived(4, ucs2);
    // 127 syllables fill bytes 0-253. The 128th would need bytes 254 and 255, so it is dropped
    // whole and byte 254 stays zero.
    ASSERT_EQ(r.text.size(), 255u);
    EXPECT_EQ(r.text[253], '\xC8');
    EXPECT_EQ(r.text[254], '\0');
}

TEST(TextCodec, FitCp949) {
    // FitCp949 fills exactly n bytes and keeps no room for a terminator. A double-byte character
    // that does not fit whole is left out, and the rest is padded with zeros.
    EXPECT_EQ(FitCp949("abc", 2), std::string("ab"));
    EXPECT_EQ(FitCp949("a\xBE\xC8", 2), std::string("a\0", 2));
    EXPECT_EQ(FitCp949("", 3), std::string(3, '\0'));
}

}  // namespace
}  // namespace messaging
