/*
 * Checks three things: numbers are normalised to the domestic form, dial strings hold only allowed
 * characters, and the own number is read from settings and normalised.
 */
#include <gtest/gtest.h>

#include "messaging/numbers.h"
#include "settings/settings_file.h"
#include "support/temp_machine_root.h"

namespace messaging {
namespace {

TEST(Numbers, NormaliseNumber) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only a leading 82 becomes 0, with or without '+'. So "+8282123" keeps its second 82, and
    // other country codes stay as given.
    const Case cases[] = {
        {"+821012345678", "01012345678"},
        {"821012345678", "01012345678"},
        {"01012345678", "01012345678"},
        {"0108212345", "0108212345"},
        {"+8282123", "082123"},
        {"", ""},
        {"+1555", "+1555"},
        {"82", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseNumber(c.in), c.out) << c.in;
}

TEST(Numbers, CheckDialChars) {
    // Only digits, '*' and '#' are accepted, and empty passes. '-', '+' and spaces give -1.
    EXPECT_EQ(CheckDialChars("*123#"), 0);
    EXPECT_EQ(CheckDialChars(""), 0);
    EXPECT_EQ(CheckDialChars("0123456789"), 0);
    EXPECT_EQ(CheckDialChars("010-1234"), -1);
    EXPECT_EQ(CheckDialChars("+82"), -1);
    EXPECT_EQ(CheckDialChars("12 3"), -1);
}

TEST(Numbers, OwnNumberIsReadAndNormalised) {
    // Starts from a fresh settings root, so no own number is stored yet.
    testsupport::TempMachineRoot root;
    EXPECT_EQ(OwnNumber(), "");
    ASSERT_TRUE(settings::Write(settings::kOwnNumber, "+821099998888"));
    EXPECT_EQ(OwnNumber(), "01099998888");
}

}  // namespace
}  // namespace messaging
