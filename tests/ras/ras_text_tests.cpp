/*
 * Checks the dial-up layer's text helpers against fixed tables. It covers error codes mapped to
 * message text and a result code, modem reply lines mapped to a reply kind and the dial error that
 * kind yields, and entry option masks turned into pppd arguments and a quoted account file. Each
 * test walks an array of cases and tags every expectation with the case's input, so a failure
 * names its row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ras/modem_reply.h"
#include "ras/pppd_options.h"
#include "ras/ras_errors.h"

namespace {

// GetErrorText fills text and returns a result code. Per the table, error 0 yields 808 and a fixed
// failure text whether or not an extended code is given. A known code yields 0 and its text. A
// nonzero extended code is appended as "Extended Error Code: N" (691 with 7 gives "... Extended
// Error Code: 7"). An unknown code such as 9999 still yields 0, with the number in parentheses.
TEST(RasErrorTextTest, KnownUnknownAndExtended) {
    struct Case {
        uint32_t error;
        uint32_t extended;
        uint32_t result;
        const char* text;
    } cases[] = {
        {0, 0, 808, "Fail to get error string"},
        {0, 5, 808, "Fail to get error string"},
        {676, 0, 0, "상대방이 통화 중입니다."},
        {678, 0, 0, "상대방이 응답하지 않습니다."},
        {680, 0, 0, "발신음이 없습니다."},
        {633, 0, 0, "모뎀이 이미 사용 중이거나 열 수 없습니다."},
        {623, 0, 0, "전화번호부 항목을 찾을 수 없습니다."},
        {691, 7, 0,
         "사용자 이름이나 암호가 올바르지 않아 접속이 거부되었습니다. Extended Error Code: 7"},
        {9999, 0, 0, "알 수 없는 오류입니다. (9999)"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(ras::GetErrorText(c.error, c.extended, text), c.result) << c.error;
        EXPECT_EQ(text, c.text) << c.error;
    }
}

// Each code listed here must have a text in ErrorText, so a code added to this list without a
// matching text fails the test.
TEST(RasErrorTextTest, EveryErrorTheLayerReportsHasAText) {
    for (uint32_t e : {87u,  123u, 183u, 600u, 601u, 608u, 619u, 623u, 624u, 633u,
                       668u, 676u, 678u, 679u, 680u, 691u, 692u, 718u, 720u, 807u})
        EXPECT_TRUE(ras::ErrorText(e).has_value()) << e;
}

// Per the table, "CONNECT" followed by a rate and a carriage return still counts as Connect, and
// "+CME ERROR: 30" counts as Error. The command echo, "CONNECTED" and an empty line are all None.
// DialErrorFor maps None to 678, the same code as NO ANSWER, and maps Ok and Connect to 0.
TEST(ModemReplyTest, FinalRepliesAndTheirErrors) {
    using ras::ModemReply;
    struct Case {
        const char* line;
        ModemReply reply;
        uint32_t error;
    } cases[] = {
        {"OK", ModemReply::Ok, 0},
        {"CONNECT", ModemReply::Connect, 0},
        {"CONNECT 7200000\r", ModemReply::Connect, 0},
        {"NO CARRIER", ModemReply::NoCarrier, 679},
        {"BUSY", ModemReply::Busy, 676},
        {"NO ANSWER", ModemReply::NoAnswer, 678},
        {"NO DIALTONE", ModemReply::NoDialtone, 680},
        {"ERROR", ModemReply::Error, 692},
        {"+CME ERROR: 30", ModemReply::Error, 692},
        {"ATD*98#", ModemReply::None, 678},  // the echo
        {"CONNECTED", ModemReply::None, 678},
        {"", ModemReply::None, 678},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ras::ClassifyReply(c.line), c.reply) << c.line;
        EXPECT_EQ(ras::DialErrorFor(ras::ClassifyReply(c.line)), c.error) << c.line;
    }
}

// For every mask, the vector starts with the program and the device, always holds nodetach, noauth
// and usepeerdns, and ends with "file" and the options path. Only defaultroute, novj and noccp
// vary with the mask: 0 gives novj and noccp without defaultroute, while 0x208 gives none of the
// three.
TEST(PppdOptionsTest, ArgumentsFollowTheEntryOptionsAndCarryNoSecret) {
    struct Case {
        uint32_t options;
        bool defaultRoute;
        bool novj;
        bool noccp;
    } cases[] = {
        {0x318, true, false, false},
        {0, false, true, true},
        {0x10, true, true, true},
        {0x208, false, false, false},
    };
    for (const Case& c : cases) {
        auto args = ras::BuildPppdArguments("/usr/sbin/pppd", "/dev/pts/5", c.options,
                                            "/root/ras/run/pppd-1.options");
        auto has = [&](const char* word) {
            return std::find(args.begin(), args.end(), word) != args.end();
        };
        EXPECT_EQ(args[0], "/usr/sbin/pppd");
        EXPECT_EQ(args[1], "/dev/pts/5");
        EXPECT_TRUE(has("nodetach") && has("noauth") && has("usepeerdns"));
        EXPECT_EQ(has("defaultroute"), c.defaultRoute) << c.options;
        EXPECT_EQ(has("novj"), c.novj) << c.options;
        EXPECT_EQ(has("noccp"), c.noccp) << c.options;
        // Guards the read of args[args.size() - 2], which would index out of range on a vector
        // shorter than two.
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(args[args.size() - 2], "file");
        EXPECT_EQ(args.back(), "/root/ras/run/pppd-1.options");
        // has compares whole elements, so this checks that no argument is the bare word "user" or
        // "password"; the account goes only into the options file.
        EXPECT_FALSE(has("user") || has("password"));
    }
}

// QuotePppdWord always wraps the word in double quotes, the empty word included. It escapes a
// double quote or a backslash with a backslash and writes a newline as the octal escape \012. A
// leading '#' stays inside the quotes, so it is not read as a comment. BuildPppdAccountOptions
// writes one quoted "user" line and one quoted "password" line, each ending in a newline.
TEST(PppdOptionsTest, AccountWordsAreQuotedSoTheyReadBackWhole) {
    struct Case {
        const char* word;
        const char* quoted;
    } cases[] = {
        {"guest", "\"guest\""},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nbreak", "\"line\\012break\""},
        {"# not a comment", "\"# not a comment\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ras::QuotePppdWord(c.word), c.quoted) << c.word;
    EXPECT_EQ(ras::BuildPppdAccountOptions("user1", "p w"), "user \"user1\"\npassword \"p w\"\n");
}

}  // namespace
