// What each input mode of the typed edit control lets through: which typed
// characters, which pastes, and how the counted text is measured.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace zui {

// The low 12 bits of the control's type word.
enum class EditMode : int {
    Plain = 0,                // no rule of its own
    AnyText = 1,              // limit follows the text's byte width; owner notified
    DiallingText = 2,         // digits # * - . P T
    EnterSendsCommand = 4,    // Enter goes to the owner as a command
    CountedText = 8,          // counted length against the narrow or wide limit
    DecimalNumber = 16,       // digits + .
    MultiLineText = 32,       // limit grows by one per line break; owner notified
    PhoneNumber = 64,         // digits * # . and a leading +
    KeypadNumber = 128,       // digits * # .
    NoTyping = 256,           // nothing typed is accepted
    RestrictedSymbols = 512,  // refuses ! $ @ [ \ ] ^ _ ` { | } ~
};

inline constexpr uint32_t kEditModeBits = 0x0FFF;

// The mode the type word selects; a value that names no mode is Plain.
EditMode ModeFromTypeWord(uint32_t typeWord);

// Whether a typed printable character passes the mode's character set.
// `fieldIsEmpty` matters to the phone number's leading "+".
bool AcceptsTypedCharacter(EditMode mode, char32_t character, bool fieldIsEmpty);

// Backspace, typed as a character, is refused only where nothing typed is.
bool AcceptsBackspace(EditMode mode);

// Cut, undo and redo arrive as control characters, which the modes with a
// character set refuse.
bool AcceptsEditingShortcuts(EditMode mode);

enum class PasteRule {
    Refused,
    AsIs,
    OnlyIfCountFits,      // counted text: all of it or nothing
    KeepPhoneCharacters,  // afterwards keep digits + * #
    KeepDigitsAndPlus,    // afterwards keep digits +
};

PasteRule PasteRuleFor(EditMode mode);

// `text` without the characters the paste rule strips afterwards.
QString StripAfterPaste(PasteRule rule, QStringView text);

// Length of `text` as the counted mode measures it: a character counts one,
// or two once any character of the text takes two bytes; a line break is the
// two characters CR LF.
int CountedLength(QStringView text);

// Bytes the text takes in the control's own storage: code page 949 with a
// line break stored as CR LF. The control's length limit counts these.
int StoredLength(QStringView text);

}  // namespace zui
