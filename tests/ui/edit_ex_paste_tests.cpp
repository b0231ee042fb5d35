/*
 * Checks what the edit control does with clipboard text under each type word. A table of cases
 * puts setup, clipboard text and expected result through Ctrl+V. Separate tests cover paste()
 * called directly and canPaste, the change notice after a paste in mode 1, and which modes allow
 * copy and cut. Each edit is built fresh by MakeEdit with the cursor at the end. The clipboard is
 * the application-wide one, so each test sets it before pasting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include "edit_ex_test_support.h"

namespace {

using zui::CEditEx;
using zui::EditLines;
using zui_test::EditSetup;
using zui_test::MakeEdit;
using zui_test::PressKey;

struct PasteCase {
    const char* name;
    EditSetup setup;
    QString clipboard;
    QString expected;
};

// gtest prints only the case name for a failing parameter instead of dumping the struct.
void PrintTo(const PasteCase& pasteCase, std::ostream* out) {
    *out << pasteCase.name;
}

class EditPasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(EditPasteTest, CtrlVFollowsTheModesPasteRule) {
    const PasteCase& pasteCase = GetParam();
    const auto edit = MakeEdit(pasteCase.setup);
    QApplication::clipboard()->setText(pasteCase.clipboard);
    PressKey(*edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), pasteCase.expected);
}

// The case names become test name suffixes, so they must stay unique and be valid identifiers. In
// the counted cases (8) the narrow limit 5 with "abc" takes "de" (5 characters) but refuses "def"
// (6) whole, not in part. Mode 1 instead cuts "defgh" to "de". A single-line edit keeps the text
// before the first "\r\n", while a multi-line edit keeps both lines joined by "\n".
INSTANTIATE_TEST_SUITE_P(
    Modes, EditPasteTest,
    ::testing::Values(
        PasteCase{"dialling_pastes_as_is", {2}, QStringLiteral("12ab#"), QStringLiteral("12ab#")},
        PasteCase{"decimal_pastes_as_is", {16}, QStringLiteral("1a"), QStringLiteral("1a")},
        PasteCase{"phone_keeps_digits_plus_star_hash",
                  {64},
                  QStringLiteral("+82 10-1234.5*#"),
                  QStringLiteral("+821012345*#")},
        PasteCase{"keypad_keeps_digits_and_plus",
                  {128, EditLines::Single, 0, 0, QStringLiteral("9.")},
                  QStringLiteral("*12#+3."),
                  QStringLiteral("912+3")},
        PasteCase{"no_typing_refuses",
                  {256, EditLines::Single, 0, 0, QStringLiteral("x")},
                  QStringLiteral("abc"),
                  QStringLiteral("x")},
        PasteCase{"restricted_refuses",
                  {512, EditLines::Single, 0, 0, QStringLiteral("x")},
                  QStringLiteral("abc"),
                  QStringLiteral("x")},
        PasteCase{"counted_fits",
                  {8, EditLines::Single, 10, 5, QStringLiteral("abc")},
                  QStringLiteral("de"),
                  QStringLiteral("abcde")},
        PasteCase{"counted_all_or_nothing",
                  {8, EditLines::Single, 10, 5, QStringLiteral("abc")},
                  QStringLiteral("def"),
                  QStringLiteral("abc")},
        // "abc가" counts 8 against the wide limit.
        PasteCase{"counted_hangul_fits_wide",
                  {8, EditLines::Single, 8, 5, QStringLiteral("abc")},
                  QStringLiteral("가"),
                  QStringLiteral("abc가")},
        PasteCase{"counted_hangul_past_wide",
                  {8, EditLines::Single, 7, 5, QStringLiteral("abc")},
                  QStringLiteral("가"),
                  QStringLiteral("abc")},
        PasteCase{"any_text_cut_to_limit",
                  {1, EditLines::Single, 10, 5, QStringLiteral("abc")},
                  QStringLiteral("defgh"),
                  QStringLiteral("abcde")},
        PasteCase{
            "single_line_takes_first_line", {0}, QStringLiteral("12\r\n34"), QStringLiteral("12")},
        PasteCase{"multi_line_keeps_lines",
                  {0, EditLines::Multi},
                  QStringLiteral("12\r\n34"),
                  QStringLiteral("12\n34")}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// The context-menu path meets the same rule. Mode 256 ignores paste() and reports canPaste false.
// Phone mode 64 turns "(010) 1234" into "0101234" by dropping the brackets and the space.
TEST(EditPasteTest, PastingOutsideTheKeyboardMeetsTheSameRule) {
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    const auto refused = MakeEdit({256, EditLines::Single, 0, 0, QStringLiteral("x")});
    refused->paste();  // as the context menu does
    EXPECT_EQ(refused->Text(), QStringLiteral("x"));
    EXPECT_FALSE(refused->canPaste());

    QApplication::clipboard()->setText(QStringLiteral("(010) 1234"));
    const auto phone = MakeEdit({64});
    phone->paste();
    EXPECT_EQ(phone->Text(), QStringLiteral("0101234"));
}

// In mode 1 a three-character paste gives exactly one textChangedNotify, not one per character.
TEST(EditPasteTest, AnyTextPasteTellsTheOwner) {
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    const auto edit = MakeEdit({1});
    QSignalSpy notices(edit.get(), &CEditEx::textChangedNotify);
    PressKey(*edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notices.count(), 1);
}

// Copy works even where typing is refused (256). Cut leaves dialling text (2) in place, and only
// mode 1 removes the selection and puts it on the clipboard. The clipboard is cleared first so
// that stale text cannot satisfy the copy check.
TEST(EditClipboardTest, CopyWorksInEveryModeButCutOnlyWithoutACharacterSet) {
    const auto noTyping = MakeEdit({256, EditLines::Single, 0, 0, QStringLiteral("secret")});
    noTyping->selectAll();
    QApplication::clipboard()->clear();
    PressKey(*noTyping, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("secret"));

    const auto dialling = MakeEdit({2, EditLines::Single, 0, 0, QStringLiteral("123")});
    dialling->selectAll();
    PressKey(*dialling, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(dialling->Text(), QStringLiteral("123"));

    const auto anyText = MakeEdit({1, EditLines::Single, 0, 0, QStringLiteral("abc")});
    anyText->selectAll();
    PressKey(*anyText, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(anyText->Text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
}

}  // namespace
