/*
 * Checks how a message text is measured and packed for sending. GSM 7-bit is used when every
 * character fits and the count is at most 128 GSM bytes; otherwise the local code page is used,
 * padded to 255 bytes. CRLF counts once, empty text becomes a fixed prompt, and text over the
 * limit is refused and cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "messaging/outgoing_text.h"

namespace messaging {
namespace {

constexpr int kLimit = 160;

TEST(OutgoingText, EncodingChoice) {
    struct Case {
        std::string text;
        Encoding encoding;
        int userDataLength;
    };
    // '{' costs two GSM bytes, so 127 x's plus '{' make 129 and fall back to local bytes.
    // userDataLength then counts 128.
    const Case cases[] = {
        {"hello", Encoding::Gsm7, 5},
        {"a\xBE\xC8", Encoding::Local, 3},  // one Korean character
        {std::string(120, 'x') + std::string(10, '{'), Encoding::Local, 130},  // 140 GSM bytes
        {std::string(128, 'x'), Encoding::Gsm7, 128},
        {std::string(127, 'x') + "{", Encoding::Local, 128},  // 129 GSM bytes
        {"a\r\nb", Encoding::Gsm7, 3},
    };
    for (const Case& c : cases) {
        const OutgoingText out = ChooseOutgoing(c.text, kLimit);
        EXPECT_EQ(out.verdict, OutgoingVerdict::Ready);
        EXPECT_EQ(out.encoding, c.encoding) << c.text;
        EXPECT_EQ(out.userDataLength, c.userDataLength) << c.text;
        if (out.encoding == Encoding::Local) {
            EXPECT_EQ(out.userData.size(), 255u);
        }
    }
}

TEST(OutgoingText, EmptyTextAsksForAContact) {
    const OutgoingText out = ChooseOutgoing("", kLimit);
    EXPECT_EQ(out.encoding, Encoding::Local);
    EXPECT_EQ(std::string(out.userData.c_str()), kEmptyMessageText);
}

TEST(OutgoingText, GsmUserDataIsEncoded) {
    // '{' takes two bytes, so these four characters give a userDataLength of 5.
    const OutgoingText out = ChooseOutgoing("a{b$", kLimit);
    EXPECT_EQ(out.userData, std::string("\x61\x1B\x28\x62\x02", 5));
    EXPECT_EQ(out.userDataLength, 5);
}

TEST(OutgoingText, OverTheLimitIsRefusedAndCut) {
    // 95 bytes against a limit of 90: the verdict is TooLong, length keeps 95, and the user data
    // is cut to 90.
    const OutgoingText out = ChooseOutgoing(std::string(95, 'y'), 90);
    EXPECT_EQ(out.verdict, OutgoingVerdict::TooLong);
    EXPECT_EQ(out.length, 95);
    EXPECT_EQ(out.userDataLength, 90);
    EXPECT_EQ(TooLongMessage(out), "최대 메세지 길이를 초과 하였습니다 (Max:90, Now:95)");
}

TEST(OutgoingText, CrLfCountsOnceAgainstTheLimit) {
    EXPECT_EQ(ChooseOutgoing("ab\r\ncd", 5).verdict, OutgoingVerdict::Ready);
}

}  // namespace
}  // namespace messaging
