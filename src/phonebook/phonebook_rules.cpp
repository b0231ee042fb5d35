/*
 * Checks the phone book's form input and selections, builds its formatted texts, and places its
 * panel beside the main window. Each function works only on its arguments and the header's
 * constants.
 */
#include "phonebook/phonebook_rules.h"

#include <cstdio>

namespace phonebook {

namespace {

constexpr int kPanelOverlap = 339;  // the panel's left edge this far left of the main window's
constexpr int kRoomOnTheRight = 390;
constexpr int kPickerDrop = 15;

// snprintf cuts text longer than 255 bytes and always ends the buffer with a terminator.
std::string Format(const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string TooManySelectedText(int limit) {
    return Format(kTooManySelectedFormat, limit);
}

std::string DeleteQuestionText(int count) {
    return Format(kDeleteQuestionFormat, count);
}

std::string CountLineText(int count) {
    char text[128];
    std::snprintf(text, sizeof text, kCountLineFormat, kCountLineTitle, count);
    return text;
}

NumberVerdict CheckNumber(std::string_view number) {
    for (char c : number)
        if (c != '+' && (c < '0' || c > '9')) return NumberVerdict::BadCharacter;
    // The search starts at position 1, so a leading '+' passes. For example, "+8210" is Ok,
    // "82+10" gives PlusInMiddle, "82-10" gives BadCharacter, and an empty number is Ok.
    const size_t plus = number.find('+', 1);
    return plus == std::string_view::npos ? NumberVerdict::Ok : NumberVerdict::PlusInMiddle;
}

const char* NumberVerdictText(NumberVerdict verdict) {
    switch (verdict) {
        case NumberVerdict::BadCharacter:
            return kNumberCharactersText;
        case NumberVerdict::PlusInMiddle:
            return kPlusInMiddleText;
        case NumberVerdict::Ok:
            break;
    }
    return "";
}

FormVerdict CheckContactForm(GroupChoice group, std::string_view name, std::string_view number) {
    if (group == GroupChoice::None) return FormVerdict::NoGroup;
    if (name.empty() || number.empty()) return FormVerdict::EmptyField;
    return FormVerdict::Ok;
}

SelectionCheck CheckMessageSelection(int selected, Composing composing) {
    // The recipient limit applies only while composing, and TooMany carries the limit so the
    // message can name it.
    if (selected <= 0) return {SelectionVerdict::NothingSelected, 0};
    if (composing == Composing::Yes && selected > kMaxRecipients)
        return {SelectionVerdict::TooMany, kMaxRecipients};
    return {SelectionVerdict::Ok, 0};
}

SelectionCheck CheckCallSelection(int selected) {
    if (selected <= 0) return {SelectionVerdict::NothingSelected, 0};
    if (selected > 1) return {SelectionVerdict::TooMany, 1};
    return {SelectionVerdict::Ok, 0};
}

std::vector<std::string> RecipientNames(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (!name.empty() && name != kUnknownName) out.push_back(name);
    return out;
}

std::optional<std::string> NumberToDial(std::string_view column) {
    if (column.empty() || column == kUnknownName) return std::nullopt;
    // Dashes are dropped, so "010-1234-5678" dials as "01012345678". A column of only dashes
    // leaves nothing and gives nullopt.
    std::string number;
    for (char c : column)
        if (c != '-') number += c;
    if (number.empty()) return std::nullopt;
    return number;
}

bool IsComposeView(int view) {
    return view == 1 || view == 2;
}

bool IsRecipientView(int view) {
    return IsComposeView(view) || view == 6;
}

PanelOrigin PhoneBookPanelOrigin(const PanelRect& mainFrame, int desktopRight, PanelMode mode) {
    const int left = mainFrame.left - kPanelOverlap;
    const int right = mainFrame.right + 1;
    // In picker mode, with mainFrame.right at 800, any desktopRight from 410 up puts the panel on
    // the left at mainFrame.left - 339, 15 below the main window's top.
    if (mode == PanelMode::Picker) {
        // Beside a messaging panel, which takes the right side.
        const int x = desktopRight >= mainFrame.right - kRoomOnTheRight ? left : right;
        return {x, mainFrame.top + kPickerDrop};
    }
    // In normal mode the panel opens on the right when at least 390 remain past the main window.
    // With right at 800 and a desktop right of 1280, 480 remain, so x = 801. With 1000, only 200
    // remain, so the panel goes left.
    const int x = desktopRight - mainFrame.right >= kRoomOnTheRight ? right : left;
    return {x, mainFrame.top};
}

}  // namespace phonebook
