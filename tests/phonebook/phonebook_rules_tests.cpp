/*
 * Tests the phone book's rules that need no window or modem: number checks and their texts, the
 * order of contact form checks, selection limits for messages and calls, recipient names and the
 * number to dial, and where the panel opens beside the main window. Each rule is a free function
 * called with plain values.
 */
#include <gtest/gtest.h>

#include "phonebook/phonebook_rules.h"

namespace phonebook {
namespace {

// A lone "+" or a leading one is Ok, but a plus anywhere after the first character is
// PlusInMiddle. When a number has both faults, BadCharacter is reported.
TEST(PhoneBookRules, PlusSignMayOnlyLeadTheNumber) {
    const struct {
        const char* number;
        NumberVerdict verdict;
    } cases[] = {
        {"01012345678", NumberVerdict::Ok},
        {"+821012345678", NumberVerdict::Ok},
        {"+", NumberVerdict::Ok},
        {"0+1012345678", NumberVerdict::PlusInMiddle},    // after the first digit
        {"01+012345678", NumberVerdict::PlusInMiddle},    // after the second
        {"01012345678+", NumberVerdict::PlusInMiddle},    // at the end
        {"++821012345678", NumberVerdict::PlusInMiddle},  // a second one in front
        {"010-1234-5678", NumberVerdict::BadCharacter},
        {"010 1234", NumberVerdict::BadCharacter},
        {"*98#", NumberVerdict::BadCharacter},
        // A bad character is told before a misplaced plus.
        {"0+1-2", NumberVerdict::BadCharacter},
        {"\xEC\x98\x81", NumberVerdict::BadCharacter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNumber(c.number), c.verdict) << c.number;
    }
    EXPECT_STREQ(NumberVerdictText(NumberVerdict::PlusInMiddle),
                 "전화번호 중간에 +를 입력 하지 못합니다.");
    EXPECT_STREQ(NumberVerdictText(NumberVerdict::BadCharacter),
                 "전화번호는 +와 숫자만 가능합니다.");
}

// The group is checked before the fields, so empty fields with no group give NoGroup.
TEST(PhoneBookRules, ContactFormNeedsAGroupFirstThenBothFields) {
    EXPECT_EQ(CheckContactForm(GroupChoice::None, "", ""), FormVerdict::NoGroup);
    EXPECT_EQ(CheckContactForm(GroupChoice::Chosen, "", "010"), FormVerdict::EmptyField);
    EXPECT_EQ(CheckContactForm(GroupChoice::Chosen, "Kim", ""), FormVerdict::EmptyField);
    EXPECT_EQ(CheckContactForm(GroupChoice::Chosen, "Kim", "010"), FormVerdict::Ok);
}

// Composing caps the selection at 20, so 21 is TooMany with limit 20, while 21 without composing
// is Ok. A call takes exactly one entry, so 2 is TooMany with limit 1.
TEST(PhoneBookRules, SelectionLimits) {
    const struct {
        int selected;
        Composing composing;
        SelectionVerdict verdict;
        int limit;
    } messages[] = {
        {0, Composing::No, SelectionVerdict::NothingSelected, 0},
        {0, Composing::Yes, SelectionVerdict::NothingSelected, 0},
        {20, Composing::Yes, SelectionVerdict::Ok, 0},
        {21, Composing::Yes, SelectionVerdict::TooMany, 20},
        // A new message empties the rows first; the messaging panel takes
        // what fits.
        {21, Composing::No, SelectionVerdict::Ok, 0},
    };
    for (const auto& c : messages) {
        const SelectionCheck check = CheckMessageSelection(c.selected, c.composing);
        EXPECT_EQ(check.verdict, c.verdict) << c.selected;
        EXPECT_EQ(check.limit, c.limit) << c.selected;
    }
    EXPECT_EQ(CheckCallSelection(0).verdict, SelectionVerdict::NothingSelected);
    EXPECT_EQ(CheckCallSelection(1).verdict, SelectionVerdict::Ok);
    EXPECT_EQ(CheckCallSelection(2).verdict, SelectionVerdict::TooMany);
    EXPECT_EQ(CheckCallSelection(2).limit, 1);
    EXPECT_EQ(TooManySelectedText(20), "20개 항목을 한꺼번에 선택할수 없습니다.");
    EXPECT_EQ(DeleteQuestionText(3),
              "3개의 전화번호를 선택하셨습니다. 삭제 하시겠습니까?\n확인을 누르시면 삭제가 "
              "됩니다.");
    EXPECT_EQ(CountLineText(7), "표시된 전화번호 갯수: 7");
}

// Empty names and kUnknownName are dropped from recipients. The number to dial keeps only digits
// and '+', and is nullopt when nothing is left, as with "--", or for kUnknownName.
TEST(PhoneBookRules, RecipientsAndTheNumberToDial) {
    EXPECT_EQ(RecipientNames({"Kim", "", kUnknownName, "이순신"}),
              (std::vector<std::string>{"Kim", "이순신"}));
    EXPECT_EQ(NumberToDial("010-1234-5678"), "01012345678");
    EXPECT_EQ(NumberToDial("+8210"), "+8210");
    EXPECT_EQ(NumberToDial(""), std::nullopt);
    EXPECT_EQ(NumberToDial(kUnknownName), std::nullopt);
    EXPECT_EQ(NumberToDial("--"), std::nullopt);
    EXPECT_TRUE(IsRecipientView(6));
    EXPECT_FALSE(IsComposeView(6));
    EXPECT_FALSE(IsRecipientView(0));
}

TEST(PhoneBookRules, PanelPlacement) {
    // The main window at 1000..1339 x 100..347.
    const PanelRect main{1000, 100, 1339, 347};
    // Normal mode opens to the right (x 1340, one past the main window's right edge) when 1729 −
    // 1339 = 390 pixels remain, and at x 661 with 389. Picker mode is 15 lower (y 115) and stays
    // on the left until the desktop's right edge is below 1339 − 390 = 949, so 949 keeps x 661 and
    // 948 moves it to 1340.
    const struct {
        int desktopRight;
        PanelMode mode;
        PanelOrigin origin;
    } cases[] = {
        // Normal: right of the main window with 390 pixels to spare.
        {1729, PanelMode::Normal, {1340, 100}},
        {1728, PanelMode::Normal, {661, 100}},
        // Picker: left of it (the messaging panel is on the right), 15 lower,
        // unless the desktop ends more than 390 pixels left of its right edge.
        {1919, PanelMode::Picker, {661, 115}},
        {949, PanelMode::Picker, {661, 115}},
        {948, PanelMode::Picker, {1340, 115}},
    };
    for (const auto& c : cases) {
        const PanelOrigin at = PhoneBookPanelOrigin(main, c.desktopRight, c.mode);
        EXPECT_EQ(at.x, c.origin.x) << c.desktopRight;
        EXPECT_EQ(at.y, c.origin.y) << c.desktopRight;
    }
}

}  // namespace
}  // namespace phonebook
