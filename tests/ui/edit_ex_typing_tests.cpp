/*
 * Types into the edit control one key at a time and checks what each type word and limit lets in.
 * The case table covers the character sets, the phone plus rule, the narrow and wide limits, and
 * Enter in single-line, multi-line and mode-4 edits. Standalone tests cover the counted rule with
 * a selection and read-only edits. They also cover how Limit() moves with the text, the owner's
 * notices and commands, and input-method commits, which must pass the same filter as keys.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTextCursor>
#include <vector>

#include "edit_ex_test_support.h"

namespace {

using zui::CEditEx;
using zui::EditLines;
using zui_test::EditSetup;
using zui_test::MakeEdit;
using zui_test::TypeKeys;

struct TypingCase {
    const char* name;
    EditSetup setup;
    QString typed;
    QString expected;
};

void PrintTo(const TypingCase& typingCase, std::ostream* out) {
    *out << typingCase.name;
}

class EditTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(EditTypingTest, KeepsWhatTheModeAndLimitAccept) {
    const TypingCase& typingCase = GetParam();
    const auto edit = MakeEdit(typingCase.setup);
    TypeKeys(*edit, typingCase.typed);
    EXPECT_EQ(edit->Text(), typingCase.expected);
}

// Repeated('a', 81) is one character past the narrow limit of 80 in counted_narrow_80.
QString Repeated(char c, int count) {
    return QString(count, QChar(c));
}

// Mode 512 refuses every one of these symbols; they are typed before "1#" so any one that slipped
// in would show in the result.
const QString kAllRefusedBy512 = QStringLiteral("!$[\\]^_`{}~@|");

// In high_type_bits_ignored, 0x1002 acts as dialling mode 2, so 'a' is dropped.
// phone_plus_beyond_limit keeps "+123" under limit 3, so the leading plus is not counted. In
// any_text_wide_limit_after_hangul, two syllables reach wide limit 4 and the third is refused. In
// counted_hangul_refused_past_wide, "ab" plus a syllable counts 3 x 2 = 6 > 5, so it is refused,
// while "c" still fits the narrow count.
INSTANTIATE_TEST_SUITE_P(
    Modes, EditTypingTest,
    ::testing::Values(
        TypingCase{"plain_takes_anything", {0}, QStringLiteral("a!+한"), QStringLiteral("a!+한")},
        TypingCase{"unknown_mode_is_plain", {3}, QStringLiteral("a!"), QStringLiteral("a!")},
        TypingCase{"dialling",
                   {2},
                   QStringLiteral("0123456789#*-.PTpt+a "),
                   QStringLiteral("0123456789#*-.PT")},
        TypingCase{"high_type_bits_ignored", {0x1002}, QStringLiteral("1a2"), QStringLiteral("12")},
        TypingCase{"dialling_backspace", {2}, QStringLiteral("123\b4"), QStringLiteral("124")},
        TypingCase{"decimal", {16}, QStringLiteral("12+3.4a#*"), QStringLiteral("12+3.4")},
        TypingCase{
            "phone_leading_plus", {64}, QStringLiteral("+12*#.9a-"), QStringLiteral("+12*#.9")},
        TypingCase{"phone_plus_into_non_empty",
                   {64, EditLines::Single, 0, 0, QStringLiteral("1")},
                   QStringLiteral("+"),
                   QStringLiteral("1")},
        TypingCase{"phone_second_plus", {64}, QStringLiteral("++1+"), QStringLiteral("+1")},
        TypingCase{"phone_plus_beyond_limit",
                   {64, EditLines::Single, 3, 3},
                   QStringLiteral("+12345"),
                   QStringLiteral("+123")},
        TypingCase{"keypad", {128}, QStringLiteral("12*#.+a"), QStringLiteral("12*#.")},
        TypingCase{"no_typing",
                   {256, EditLines::Single, 0, 0, QStringLiteral("xy")},
                   QStringLiteral("ab1\b"),
                   QStringLiteral("xy")},
        TypingCase{"restricted_symbols",
                   {512},
                   QStringLiteral("a.b-c ") + kAllRefusedBy512 + QStringLiteral("1#가\b"),
                   QStringLiteral("a.b-c 1#")},
        TypingCase{"any_text_narrow_limit",
                   {1, EditLines::Single, 10, 3},
                   QStringLiteral("abcd"),
                   QStringLiteral("abc")},
        // Two bytes per Hangul syllable; once one is in, the wide limit holds.
        TypingCase{"any_text_wide_limit_after_hangul",
                   {1, EditLines::Single, 4, 10},
                   QStringLiteral("가나다"),
                   QStringLiteral("가나")},
        TypingCase{"counted_narrow_80",
                   {8, EditLines::Single, 160, 80},
                   Repeated('a', 81),
                   Repeated('a', 80)},
        // After the Hangul character every character counts two: 10 x 2 = 20.
        TypingCase{"counted_wide_after_hangul",
                   {8, EditLines::Single, 20, 80},
                   QStringLiteral("가abcdefghijk"),
                   QStringLiteral("가abcdefghi")},
        TypingCase{"counted_hangul_refused_past_wide",
                   {8, EditLines::Single, 5, 80, QStringLiteral("ab")},
                   QStringLiteral("가c"),
                   QStringLiteral("abc")},
        TypingCase{"single_line_enter_not_inserted",
                   {1},
                   QStringLiteral("ab\ncd"),
                   QStringLiteral("abcd")},
        TypingCase{"multi_line_enter_inserted",
                   {1, EditLines::Multi},
                   QStringLiteral("ab\ncd"),
                   QStringLiteral("ab\ncd")},
        // Narrow 5 with one line break allowed on top: "ab", break, "cd".
        TypingCase{"multi_line_limit_grows_per_line",
                   {32, EditLines::Multi, 0, 5},
                   QStringLiteral("ab\ncde"),
                   QStringLiteral("ab\ncd")},
        TypingCase{"enter_command_inserts_no_line",
                   {4, EditLines::Multi},
                   QStringLiteral("ab\ncd"),
                   QStringLiteral("abcd")}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// "ab" plus a typed syllable counts 6 against 4 and is refused. With "c" selected, the syllable
// replaces it and is accepted even though "ab가" also counts 6, because the rule only applies with
// nothing selected.
TEST(EditTypingTest, CountedRuleLooksOnlyAtTypingWithNothingSelected) {
    // "ab" plus a syllable counts 6, past the wide limit of 4.
    const EditSetup setup{8, EditLines::Single, 4, 80, QStringLiteral("ab")};
    const auto plain = MakeEdit(setup);
    TypeKeys(*plain, QStringLiteral("가"));
    EXPECT_EQ(plain->Text(), QStringLiteral("ab"));

    // The copy keeps the type word and limits; only the initial text changes.
    EditSetup withExtra = setup;
    withExtra.initial = QStringLiteral("abc");
    const auto selected = MakeEdit(withExtra);
    QTextCursor cursor = selected->textCursor();
    // Moving one left with KeepAnchor selects the final "c".
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    selected->setTextCursor(cursor);
    TypeKeys(*selected, QStringLiteral("가"));
    EXPECT_EQ(selected->Text(), QStringLiteral("ab가"));
}

TEST(EditTypingTest, ReadOnlyEditTakesNoTyping) {
    const auto edit = MakeEdit({1, EditLines::Multi, 0, 0, QStringLiteral("out")});
    edit->setReadOnly(true);
    TypeKeys(*edit, QStringLiteral("x\n"));
    EXPECT_EQ(edit->Text(), QStringLiteral("out"));
}

// In mode 1, Limit() reports the narrow 80 until a Hangul character is present, then the wide 40,
// and goes back to 80 once Backspace removes it. In mode 32 with narrow 10, two typed line breaks
// raise it to 12.
TEST(EditTypingTest, LimitFollowsTheTextInModesOneAndThirtyTwo) {
    const auto anyText = MakeEdit({1, EditLines::Single, 40, 80});
    EXPECT_EQ(anyText->Limit(), 80);
    TypeKeys(*anyText, QStringLiteral("a가"));
    EXPECT_EQ(anyText->Limit(), 40);
    TypeKeys(*anyText, QStringLiteral("\b"));
    EXPECT_EQ(anyText->Limit(), 80);

    const auto multiLine = MakeEdit({32, EditLines::Multi, 0, 10});
    TypeKeys(*multiLine, QStringLiteral("a\nb\n"));
    EXPECT_EQ(multiLine->Limit(), 12);
}

// Modes 1 and 32 emit textChangedNotify and call the owner's first callback with 0x5F8 once per
// typed character, while dialling mode 2 emits neither. SetOwner takes the message callback first
// and the command callback second.
TEST(EditNotifyTest, ModesOneAndThirtyTwoTellTheOwnerAfterEachCharacter) {
    for (const EditSetup& setup : {EditSetup{1}, EditSetup{32, EditLines::Multi}}) {
        const auto edit = MakeEdit(setup);
        QSignalSpy notices(edit.get(), &CEditEx::textChangedNotify);
        std::vector<unsigned> messages;
        edit->SetOwner({[&messages](unsigned message) { messages.push_back(message); }, {}});
        TypeKeys(*edit, QStringLiteral("ab"));
        EXPECT_EQ(notices.count(), 2) << setup.type;
        EXPECT_EQ(messages, (std::vector<unsigned>{0x5F8, 0x5F8})) << setup.type;
    }
    const auto dialling = MakeEdit({2});
    QSignalSpy notices(dialling.get(), &CEditEx::textChangedNotify);
    TypeKeys(*dialling, QStringLiteral("12"));
    EXPECT_EQ(notices.count(), 0);
}

// Delete at the start removes "1" and notifies once, even in mode 2, which gives no notice for
// typing.
TEST(EditNotifyTest, DeleteKeyActsAndThenTellsTheOwnerInEveryMode) {
    const auto edit = MakeEdit({2, EditLines::Single, 0, 0, QStringLiteral("123")});
    edit->moveCursor(QTextCursor::Start);
    QSignalSpy notices(edit.get(), &CEditEx::textChangedNotify);
    zui_test::PressKey(*edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), QStringLiteral("23"));
    EXPECT_EQ(notices.count(), 1);
}

// In mode 4, Enter emits ownerCommand with 1138, calls the command callback with the same id, and
// inserts nothing. A multi-line mode 1 edit emits no command.
TEST(EditNotifyTest, EnterSendsCommand1138InModeFourOnly) {
    const auto edit = MakeEdit({4, EditLines::Single, 0, 0, QStringLiteral("hi")});
    QSignalSpy commands(edit.get(), &CEditEx::ownerCommand);
    std::vector<int> owned;
    edit->SetOwner({{}, [&owned](int id) { owned.push_back(id); }});
    TypeKeys(*edit, QStringLiteral("\n"));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.front().front().toInt(), 1138);
    EXPECT_EQ(owned, std::vector<int>{1138});
    EXPECT_EQ(edit->Text(), QStringLiteral("hi"));

    const auto other = MakeEdit({1, EditLines::Multi});
    QSignalSpy otherCommands(other.get(), &CEditEx::ownerCommand);
    TypeKeys(*other, QStringLiteral("\n"));
    EXPECT_EQ(otherCommands.count(), 0);
}

// The committed "1가2" loses its syllable in dialling mode. In counted mode with "a" and wide limit
// 4, "가" fits (2 characters x 2 = 4), but "나" would make 6 and is refused.
TEST(EditInputMethodTest, CommittedTextPassesTheSameFilter) {
    const auto edit = MakeEdit({2});
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1가2"));
    QApplication::sendEvent(edit.get(), &commit);
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));

    const auto counted = MakeEdit({8, EditLines::Single, 4, 80, QStringLiteral("a")});
    QInputMethodEvent hangul;
    hangul.setCommitString(QStringLiteral("가나"));
    QApplication::sendEvent(counted.get(), &hangul);
    EXPECT_EQ(counted->Text(), QStringLiteral("a가"));
}

}  // namespace
