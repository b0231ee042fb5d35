/*
 * Filters every way text enters the control by its EditMode: key presses are classified and each
 * kind is passed on, typed through AcceptedPartOf, or dropped; input-method commits are cut to
 * their accepted part; every paste passes insertFromMimeData. Accepted text must meet the mode's
 * character rule and the stored-byte limit limit_, which ApplyLimitForText recomputes from the
 * wide or narrow limit. AfterTyping runs after each edit and, in the modes that call for it,
 * notifies the owner.
 */
#include "ui/edit_ex.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/cp949_length.h"

namespace zui {

namespace {

// The background until SetColours replaces it.
const QColor kDefaultBackground(153, 204, 255);
constexpr int kDocumentMargin = 2;

// A key press in the terms the input modes speak of.
enum class KeyKind { Copy, Paste, EditingShortcut, Backspace, Delete, Enter, Text, Other };

// Surrogate halves are skipped because isPrint judges only whole characters; an empty text, as
// from a bare modifier key, is no text.
bool IsPrintableText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (c.isSurrogate()) continue;
        if (!c.isPrint()) return false;
    }
    return true;
}

KeyKind Classify(const QKeyEvent& event) {
    // Shortcuts are checked before plain keys, so the paste chord counts as Paste rather than as
    // text.
    if (event.matches(QKeySequence::Copy)) return KeyKind::Copy;
    if (event.matches(QKeySequence::Paste)) return KeyKind::Paste;
    if (event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Undo) ||
        event.matches(QKeySequence::Redo)) {
        return KeyKind::EditingShortcut;
    }
    switch (event.key()) {
        case Qt::Key_Backspace:
            return KeyKind::Backspace;
        case Qt::Key_Delete:
            return KeyKind::Delete;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyKind::Enter;
        default:
            break;
    }
    // Control or Meta chords that are no editing shortcut fall to Other, so such a chord never
    // types its letter.
    const bool commandChord = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!commandChord && IsPrintableText(event.text())) return KeyKind::Text;
    return KeyKind::Other;
}

// The text split into characters, a surrogate pair staying whole.
QStringList Characters(const QString& text) {
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // Example: "a" followed by a surrogate pair gives ["a", pair]; a lone surrogate becomes
        // its own one-unit entry.
        characters << text.mid(i, pair ? 2 : 1);
        if (pair) ++i;
    }
    return characters;
}

char32_t CodePoint(const QString& character) {
    // Expects one entry from Characters: two units are a pair, one unit is used as it is.
    return character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                 : character[0].unicode();
}

QString FirstLine(const QString& text) {
    // Cuts at the first CR or LF; with neither the whole text is kept.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

}  // namespace

CEditEx::CEditEx(QWidget* parent, EditLines lines)
    : QPlainTextEdit(parent),
      lines_(lines),
      background_(kDefaultBackground),
      text_(QApplication::palette().color(QPalette::WindowText)) {
    document()->setDocumentMargin(kDocumentMargin);
    // Tab moves between the controls of a window, as in any dialog.
    setTabChangesFocus(true);
    // A single-line control never wraps and shows no scroll bars, so it scrolls only as the cursor
    // moves.
    if (lines_ == EditLines::Single) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setWordWrapMode(QTextOption::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ApplyColours();
}

WindowsFontSpec CEditEx::DefaultFontSpec() {
    return WindowsFontSpec{QStringLiteral("MS Sans Serif"), -8, 400};
}

void CEditEx::SetType(uint32_t typeWord) {
    typeWord_ = typeWord;
    // Only the mode drives filtering; the raw word is kept for Type().
    mode_ = ModeFromTypeWord(typeWord);
}

void CEditEx::SetLimits(int wide, int narrow) {
    // Negative limits clamp to 0, which means no limit.
    wideLimit_ = std::max(0, wide);
    narrowLimit_ = std::max(0, narrow);
    ApplyLimitForText();
}

void CEditEx::SetLimit(int limit) {
    // Overwritten by ApplyLimitForText after the next edit in the text modes.
    limit_ = std::max(0, limit);
}

void CEditEx::SetColours(const QColor& background, const QColor& text) {
    background_ = background;
    text_ = text;
    ApplyColours();
}

void CEditEx::SetSkinFont(const WindowsFontSpec& font) {
    setFont(WindowsFont(font));
    updateGeometry();
}

void CEditEx::SetText(const QString& text) {
    setPlainText(lines_ == EditLines::Single ? FirstLine(text) : text);
    // The cursor ends after the text, so the next keystroke appends.
    moveCursor(QTextCursor::End);
}

void CEditEx::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        // Nothing to filter: only moving, selecting and copying remain.
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    switch (Classify(*event)) {
        case KeyKind::Copy:
        case KeyKind::Other:
            QPlainTextEdit::keyPressEvent(event);
            return;
        case KeyKind::Paste:
            // The paste rule itself is applied where every paste arrives.
            if (PasteRuleFor(mode_) != PasteRule::Refused) QPlainTextEdit::keyPressEvent(event);
            // Accepted even when refused, so the key does not reach the parent.
            event->accept();
            return;
        case KeyKind::EditingShortcut:
            if (AcceptsEditingShortcuts(mode_)) {
                QPlainTextEdit::keyPressEvent(event);
                // Undo or cut can change whether double-byte characters are present, so the limit
                // is recomputed.
                AfterTyping();
            }
            event->accept();
            return;
        case KeyKind::Backspace:
            // In modes refusing Backspace the key is still consumed and AfterTyping still runs.
            if (AcceptsBackspace(mode_)) QPlainTextEdit::keyPressEvent(event);
            AfterTyping();
            event->accept();
            return;
        case KeyKind::Delete:
            QPlainTextEdit::keyPressEvent(event);
            NotifyOwner();
            return;
        case KeyKind::Enter:
            // This mode takes precedence over single or multi line: Enter only sends
            // kEnterCommandId.
            if (mode_ == EditMode::EnterSendsCommand) {
                SendEnterCommand();
                event->accept();
                return;
            }
            if (lines_ == EditLines::Single) {
                // Left to the window: its default button answers Enter.
                event->ignore();
                return;
            }
            // A typed line break passes the same mode filter and limit as any character.
            TypeText(QStringLiteral("\n"));
            event->accept();
            return;
        case KeyKind::Text:
            TypeText(event->text());
            event->accept();
            return;
    }
}

void CEditEx::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    // An empty commit is composition still in progress; the pre-edit text is shown unfiltered.
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString accepted = AcceptedPartOf(commit);
    // Passed on untouched when nothing was dropped; otherwise a copy with the same pre-edit,
    // attributes and replacement range commits only the accepted part.
    if (accepted == commit) {
        QPlainTextEdit::inputMethodEvent(event);
    } else {
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&filtered);
    }
    AfterTyping();
}

bool CEditEx::canInsertFromMimeData(const QMimeData* source) const {
    // Refused modes reject drops, as does data without text.
    return PasteRuleFor(mode_) != PasteRule::Refused && source != nullptr && source->hasText();
}

void CEditEx::insertFromMimeData(const QMimeData* source) {
    // Keyboard, context menu and drag and drop all paste through here, so
    // none of them gets around the mode.
    const PasteRule rule = PasteRuleFor(mode_);
    if (rule == PasteRule::Refused || source == nullptr || !source->hasText()) return;
    QString pasted = source->text();
    // CRLF and lone CR become LF before the single-line cut and the limit checks.
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (lines_ == EditLines::Single) pasted = FirstLine(pasted);
    // OnlyIfCountFits drops the whole paste when the counted limit would fail; the other rules
    // trim it to the byte limit instead.
    if (rule == PasteRule::OnlyIfCountFits &&
        !FitsCountedLimit(TextWithSelectionReplacedBy(pasted))) {
        return;
    }
    pasted = FitToLimit(pasted);
    textCursor().insertText(pasted);
    // The stripping rules insert first and then pass the whole text through StripAfterPaste,
    // replacing it only when that changed something.
    if (rule == PasteRule::KeepPhoneCharacters || rule == PasteRule::KeepDigitsAndPlus) {
        const QString stripped = StripAfterPaste(rule, toPlainText());
        if (stripped != toPlainText()) ReplaceAllText(stripped);
    }
    ensureCursorVisible();
    AfterTyping();
}

QSize CEditEx::sizeHint() const {
    if (lines_ == EditLines::Multi) return QPlainTextEdit::sizeHint();
    const int frame = 2 * frameWidth();
    const int margin = 2 * kDocumentMargin;
    const QFontMetrics metrics(font());
    // Twelve average characters wide and one line tall, plus frame and margin on both sides.
    return QSize(metrics.averageCharWidth() * 12 + frame + margin,
                 metrics.lineSpacing() + frame + margin);
}

void CEditEx::TypeText(const QString& typed) {
    const QString accepted = AcceptedPartOf(typed);
    if (!accepted.isEmpty()) {
        QTextCursor cursor = textCursor();
        cursor.insertText(accepted);
        // textCursor() returns a copy, so the moved cursor is written back for the view to follow
        // the insertion.
        setTextCursor(cursor);
        ensureCursorVisible();
    }
    AfterTyping();
}

QString CEditEx::AcceptedPartOf(const QString& typed) const {
    const bool hasSelection = textCursor().hasSelection();
    // Emptiness is taken before typing; fieldIsEmpty below also requires that nothing has been
    // accepted yet.
    const bool fieldWasEmpty = document()->isEmpty();
    QString accepted;
    for (const QString& character : Characters(typed)) {
        const bool fieldIsEmpty = fieldWasEmpty && accepted.isEmpty();
        if (!AcceptsTypedCharacter(mode_, CodePoint(character), fieldIsEmpty)) continue;
        // Each character is tested against the whole result so far, and a rejected one is skipped
        // without stopping later ones: with room for one byte, typing "한a" keeps "a".
        const QString candidate = TextWithSelectionReplacedBy(accepted + character);
        if (!FitsLimit(candidate)) continue;
        // The counted rule looks only at plain insertion; typing over a
        // selection is held by the stored-byte limit alone.
        if (mode_ == EditMode::CountedText && !hasSelection && !FitsCountedLimit(candidate)) {
            continue;
        }
        accepted += character;
    }
    return accepted;
}

bool CEditEx::FitsLimit(const QString& candidate) const {
    if (limit_ <= 0) return true;
    int limit = limit_;
    // The phone number's leading "+" comes on top of the digits it allows.
    if (mode_ == EditMode::PhoneNumber && candidate.startsWith(u'+')) ++limit;
    return StoredLength(candidate) <= limit;
}

bool CEditEx::FitsCountedLimit(const QString& candidate) const {
    // Example: narrow 10 and wide 6 check "hello" against 10 and "hello한" against 6; a limit of 0
    // disables the check.
    const int limit = HasDoubleByteCharacter(candidate) ? wideLimit_ : narrowLimit_;
    return limit <= 0 || CountedLength(candidate) <= limit;
}

QString CEditEx::FitToLimit(const QString& insert) const {
    // Unchanged when there is no limit or the whole insert fits.
    if (limit_ <= 0 || FitsLimit(TextWithSelectionReplacedBy(insert))) return insert;
    // Like any edit control: as much of the pasted text as still fits.
    const QString remaining = TextWithSelectionReplacedBy(QString());
    const int position = textCursor().selectionStart();
    // Whether the result will start with "+": the insert's first character when inserting at
    // position 0, otherwise the remaining text's.
    const bool leadingPlus =
        position == 0 && !insert.isEmpty() ? insert.startsWith(u'+') : remaining.startsWith(u'+');
    int budget = limit_ - StoredLength(remaining);
    if (mode_ == EditMode::PhoneNumber && leadingPlus) ++budget;
    QString fitted;
    // Characters are kept in order until the first one costing more than the rest of the budget;
    // nothing after it is kept, even if it would fit.
    for (const QString& character : Characters(insert)) {
        const int cost = StoredLength(character);
        if (cost > budget) break;
        budget -= cost;
        fitted += character;
    }
    return fitted;
}

QString CEditEx::TextWithSelectionReplacedBy(const QString& insert) const {
    const QTextCursor cursor = textCursor();
    QString text = toPlainText();
    const int start = cursor.selectionStart();
    // With no selection start equals end, and this is a plain insertion at the cursor.
    return text.replace(start, cursor.selectionEnd() - start, insert);
}

void CEditEx::ReplaceAllText(const QString& text) {
    // Through a cursor rather than setPlainText, so undo still works.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    // The cursor, now after the new text, becomes the view's cursor.
    setTextCursor(cursor);
}

void CEditEx::AfterTyping() {
    switch (mode_) {
        case EditMode::AnyText:
        case EditMode::MultiLineText:
            // AnyText and MultiLineText recompute and notify; CountedText only recomputes; the
            // other modes do neither, so their limit stays as last set.
            ApplyLimitForText();
            NotifyOwner();
            break;
        case EditMode::CountedText:
            ApplyLimitForText();
            break;
        default:
            break;
    }
}

void CEditEx::ApplyLimitForText() {
    const QString text = toPlainText();
    if (mode_ == EditMode::MultiLineText) {
        // Each line break is stored as two bytes but allowed as one.
        limit_ = narrowLimit_ > 0 ? narrowLimit_ + static_cast<int>(text.count(u'\n')) : 0;
    } else {
        // The class follows the whole text: one double-byte character switches every check to
        // wideLimit_.
        limit_ = HasDoubleByteCharacter(text) ? wideLimit_ : narrowLimit_;
    }
}

void CEditEx::NotifyOwner() {
    emit textChangedNotify();
    // Both routes fire, so an owner hooked both ways hears each change twice.
    if (owner_.message) owner_.message(kTextChangedMessage);
}

void CEditEx::SendEnterCommand() {
    emit ownerCommand(kEnterCommandId);
    if (owner_.command) owner_.command(kEnterCommandId);
}

void CEditEx::ApplyColours() {
    QPalette colours = palette();
    // Base and Text colour the editing area; the palette set here replaces the widget's own.
    colours.setColor(QPalette::Base, background_);
    colours.setColor(QPalette::Text, text_);
    setPalette(colours);
}

}  // namespace zui
