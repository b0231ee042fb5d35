/*
 * Decides, for each input mode of the typed edit control, which typed characters and editing keys
 * get through, how pasted text is treated, and how text is measured for the counted mode and for
 * the stored length limit. ModeFromTypeWord turns the control's type word into the mode that the
 * other functions take. The paste functions work as a pair: PasteRuleFor chooses a rule and
 * StripAfterPaste applies it to the pasted text.
 */
#include "ui/edit_input_rules.h"

#include <QChar>
#include <string_view>

#include "ui/cp949_length.h"

namespace zui {

namespace {

constexpr bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

constexpr bool IsOneOf(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Filters UTF-16 code units one at a time, giving each unit's value to the predicate. The reserve
// covers the worst case, where every unit is kept.
QString KeepOnly(QStringView text, bool (*keep)(char32_t)) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Everything kept is ASCII, so a surrogate half never survives alone.
        if (keep(c.unicode())) kept.append(c);
    }
    return kept;
}

}  // namespace

EditMode ModeFromTypeWord(uint32_t typeWord) {
    // Only a masked value equal to exactly one mode bit selects that mode. For example, 0x1040
    // masks to 64 and gives PhoneNumber, while a mix of bits such as 0x48 falls through to Plain.
    switch (typeWord & kEditModeBits) {
        case 1:
            return EditMode::AnyText;
        case 2:
            return EditMode::DiallingText;
        case 4:
            return EditMode::EnterSendsCommand;
        case 8:
            return EditMode::CountedText;
        case 16:
            return EditMode::DecimalNumber;
        case 32:
            return EditMode::MultiLineText;
        case 64:
            return EditMode::PhoneNumber;
        case 128:
            return EditMode::KeypadNumber;
        case 256:
            return EditMode::NoTyping;
        case 512:
            return EditMode::RestrictedSymbols;
        default:
            return EditMode::Plain;
    }
}

bool AcceptsTypedCharacter(EditMode mode, char32_t c, bool fieldIsEmpty) {
    switch (mode) {
        case EditMode::DiallingText:
            return IsDigit(c) || IsOneOf(c, U"#*-.PT");
        case EditMode::DecimalNumber:
            return IsDigit(c) || IsOneOf(c, U"+.");
        case EditMode::PhoneNumber:
            // A '+' is let through only into an empty field, so it can only ever be the number's
            // first character.
            return IsDigit(c) || IsOneOf(c, U"*#.") || (c == U'+' && fieldIsEmpty);
        case EditMode::KeypadNumber:
            return IsDigit(c) || IsOneOf(c, U"*#.");
        case EditMode::NoTyping:
            return false;
        case EditMode::RestrictedSymbols:
            return !IsOneOf(c, U"!$@[\\]^_`{|}~");
        default:
            return true;
    }
}

bool AcceptsBackspace(EditMode mode) {
    return mode != EditMode::NoTyping;
}

bool AcceptsEditingShortcuts(EditMode mode) {
    switch (mode) {
        case EditMode::DiallingText:
        case EditMode::DecimalNumber:
        case EditMode::PhoneNumber:
        case EditMode::KeypadNumber:
        case EditMode::NoTyping:
            return false;
        default:
            return true;
    }
}

PasteRule PasteRuleFor(EditMode mode) {
    switch (mode) {
        case EditMode::CountedText:
            return PasteRule::OnlyIfCountFits;
        case EditMode::PhoneNumber:
            return PasteRule::KeepPhoneCharacters;
        case EditMode::KeypadNumber:
            return PasteRule::KeepDigitsAndPlus;
        case EditMode::NoTyping:
        case EditMode::RestrictedSymbols:
            return PasteRule::Refused;
        default:
            return PasteRule::AsIs;
    }
}

QString StripAfterPaste(PasteRule rule, QStringView text) {
    switch (rule) {
        case PasteRule::KeepPhoneCharacters:
            return KeepOnly(text, [](char32_t c) { return IsDigit(c) || IsOneOf(c, U"+*#"); });
        case PasteRule::KeepDigitsAndPlus:
            return KeepOnly(text, [](char32_t c) { return IsDigit(c) || c == U'+'; });
        default:
            return text.toString();
    }
}

int CountedLength(QStringView text) {
    // Line feeds are counted once more on top of CharacterCount, so each line break weighs two, as
    // CR LF does.
    const int characters = CharacterCount(text) + static_cast<int>(text.count(u'\n'));
    // The doubling covers the whole text: three characters with one double-byte character among
    // them count 6, not 4.
    return HasDoubleByteCharacter(text) ? 2 * characters : characters;
}

int StoredLength(QStringView text) {
    // Each line feed adds one byte for the CR it is stored with.
    return Cp949ByteLength(text) + static_cast<int>(text.count(u'\n'));
}

}  // namespace zui
