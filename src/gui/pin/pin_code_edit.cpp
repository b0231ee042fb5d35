/*
 * Implements the masked code field: every way text can enter it (key presses, input-method
 * commits, paste and drop) passes through CodeCharactersOf, and any dropped character raises
 * CharacterRefused for the dialog to explain. Text cannot leave the field: copy and cut keys are
 * swallowed and selections produce empty MIME data. paintEvent draws mask characters and its own
 * caret in place of the text.
 */
#include "gui/pin/pin_code_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

namespace app {

PinCodeEdit::PinCodeEdit(int maxLength, QWidget* parent)
    : zui::CEditEx(parent), maxLength_(maxLength) {
    // The keypad mode is the closest the kit has; what it lets through
    // beyond a code's characters is held back here.
    SetType(static_cast<uint32_t>(zui::EditMode::KeypadNumber));
    SetLimits(maxLength, maxLength);
    // With undo off, text removed by Wipe cannot be restored with an undo shortcut.
    setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Like any password field: no input method sees the code.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
}

// The field is emptied as the widget goes, so its document holds no code afterwards.
PinCodeEdit::~PinCodeEdit() {
    Wipe();
}

bool PinCodeEdit::IsCodeCharacter(QChar character) {
    // The ASCII test must come first. Casting to char keeps only the low byte, so without it
    // U+0131 would be read as 0x31, the digit 1, and accepted. The search covers only the
    // string_view's length, so the terminating NUL is not a code character.
    return character.unicode() < 0x80 &&
           std::string_view(kCodeCharacters).find(static_cast<char>(character.unicode())) !=
               std::string_view::npos;
}

// Code characters are kept in their original order and the rest are dropped; for example "1a*#"
// becomes "1*#". An empty input gives an empty result.
QString PinCodeEdit::CodeCharactersOf(const QString& text) {
    QString kept;
    for (const QChar character : text) {
        if (IsCodeCharacter(character)) kept.append(character);
    }
    return kept;
}

void PinCodeEdit::Wipe() {
    clear();
}

void PinCodeEdit::keyPressEvent(QKeyEvent* event) {
    // Nothing of a code leaves the field.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    // Control and Meta chords skip the filter, so shortcuts such as paste and select-all reach the
    // base class; pasted text is filtered later in insertFromMimeData.
    const bool commandChord = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString typed = event->text();
    // Only text starting with a printable character is filtered, so Backspace, Delete and the
    // arrow keys pass through. The whole key is refused when any of its text falls outside the
    // code set; for example, typing "a" inserts nothing and emits CharacterRefused.
    if (!commandChord && !typed.isEmpty() && typed.front().isPrint() &&
        CodeCharactersOf(typed) != typed) {
        event->accept();
        emit CharacterRefused();
        return;
    }
    zui::CEditEx::keyPressEvent(event);
}

// A commit that arrives despite the constructor disabling input methods is narrowed. An unchanged
// commit passes as it is; otherwise a copy keeps the preedit and attributes but commits only the
// code characters, so "1x2" commits "12" and then signals the refusal.
void PinCodeEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString kept = CodeCharactersOf(commit);
    if (kept == commit) {
        zui::CEditEx::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    zui::CEditEx::inputMethodEvent(&filtered);
    emit CharacterRefused();
}

// Any text is accepted for paste or drop, so that insertFromMimeData can filter it and report what
// it dropped.
bool PinCodeEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText();
}

void PinCodeEdit::insertFromMimeData(const QMimeData* source) {
    // The keypad mode's own paste would keep "+" and strip "*" and "#" from
    // the whole field; a code keeps exactly its characters, as far as the
    // limit allows.
    if (source == nullptr || !source->hasText()) return;
    const QString pasted = source->text();
    QString code = CodeCharactersOf(pasted);
    // This is measured before truncation, so characters cut only by the length limit do not count
    // as refused.
    const bool refused = code.size() != pasted.size();
    QTextCursor cursor = textCursor();
    // characterCount includes the document's final paragraph separator, hence the minus one. The
    // selection is subtracted because the insert replaces it. For example, "1234" with two
    // characters selected keeps 2, so with maxLength_ 8 at most 6 pasted characters go in.
    const int kept = static_cast<int>(document()->characterCount() - 1) -
                     (cursor.selectionEnd() - cursor.selectionStart());
    code.truncate(std::max(0, maxLength_ - kept));
    if (!code.isEmpty()) {
        cursor.insertText(code);
        setTextCursor(cursor);
    }
    if (refused) emit CharacterRefused();
}

QMimeData* PinCodeEdit::createMimeDataFromSelection() const {
    // Copy, cut and drag all take their data from here: they get none.
    return new QMimeData;
}

void PinCodeEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), BackgroundColour());
    const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, this));
    // One mask character is drawn per document character, again leaving out the final separator;
    // the mask is the style's password character.
    const QString shown(static_cast<qsizetype>(document()->characterCount() - 1), mask);
    const QRect line = cursorRect(QTextCursor(document()));
    const QFontMetrics metrics(font());
    const int baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font());
    painter.setPen(TextColour());
    painter.drawText(QPoint(line.left(), baseline), shown);
    if (hasFocus()) {
        // The caret is placed after as many mask characters as the cursor's position, measured
        // with the same font, so it lines up with the drawn masks rather than with the hidden
        // text.
        const int caretX =
            line.left() + metrics.horizontalAdvance(shown.left(textCursor().position()));
        painter.fillRect(QRect(caretX, line.top(), 1, line.height()), TextColour());
    }
}

}  // namespace app
