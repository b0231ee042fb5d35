// Random and hostile inputs through every decoder: nothing crashes, outputs
// stay within their bounds. Deterministic, so a failure repeats.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "messaging/gsm_alphabet.h"
#include "messaging/modem_time.h"
#include "messaging/text_codec.h"

namespace messaging {
namespace {

TEST(DecoderCorpus, RandomBytesStayInBounds) {
    static const TextCodec codec;
    // The fixed seed makes the 2000 rounds repeat exactly, so a failure can be reproduced.
    std::mt19937 random(14);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 600);
    for (int round = 0; round < 2000; ++round) {
        std::string input(static_cast<size_t>(length(random)), '\0');
        // Every third round starts as all 0x1B bytes, and the next loop puts random bytes at the
        // odd positions. That makes escape-byte pairs, including an escape as the last byte.
        for (char& c : input) c = static_cast<char>(round % 3 == 0 ? 0x1B : byte(random));
        if (round % 3 == 0) {
            for (size_t i = 1; i < input.size(); i += 2) input[i] = static_cast<char>(byte(random));
        }

        std::string local;
        const int characters = DecodeGsm(input, local);
        EXPECT_LE(characters, static_cast<int>(input.size()));
        // Decoding gives at most one character per input byte. One byte can become two local
        // bytes, as 0x10 does in the decode table.
        EXPECT_LE(local.size(), 2 * input.size());

        std::string ucs2;
        codec.DecodeUcs2(input, ucs2);
        EXPECT_LE(ucs2.size(), input.size());

        for (uint8_t encoding : {0, 2, 4, 6, 9, 16, 255}) {
            // DecodeReceived always fills a buffer of kStoredTextBytes, whatever the encoding
            // value, including values with no listed meaning such as 255.
            EXPECT_EQ(codec.DecodeReceived(encoding, input).text.size(), kStoredTextBytes);
        }
        (void)codec.EncodeUcs2(input);
        std::string gsm;
        // Encoding can at most double the input, because each escaped character becomes a two-byte
        // pair.
        EXPECT_LE(EncodeGsm(input, gsm), static_cast<int>(2 * input.size()));
    }
}

}  // namespace
}  // namespace messaging
