// The code field of the PIN dialog: the typed edit of the kit in its keypad
// mode, narrowed to the characters a USIM code may hold (digits, "*" and
// "#"; the keypad mode would also let "." in and its paste keeps "+"), with
// the code masked on screen and nothing of it handed out by copy, cut or
// drag. No undo history is kept, so the typed code lives in the field only.
//
// A refused character is not dropped silently: CharacterRefused tells the
// dialog, which says which characters a code may hold. Refusing at the field
// (rather than only at "Verify") keeps a mistyped character out of the
// unblock code too, which is sent as typed and would cost one of its few
// attempts.
#pragma once

#include "ui/edit_ex.h"

namespace app {

class PinCodeEdit : public zui::CEditEx {
    Q_OBJECT
  public:
    // The only characters a code is made of.
    static constexpr const char* kCodeCharacters = "0123456789*#";

    PinCodeEdit(int maxLength, QWidget* parent = nullptr);
    ~PinCodeEdit() override;

    static bool IsCodeCharacter(QChar character);
    // `text` without the characters a code cannot hold.
    static QString CodeCharactersOf(const QString& text);

    // Empties the field (nothing to undo afterwards).
    void Wipe();

  signals:
    // Typed, committed or pasted text held a character a code cannot hold;
    // the rest of it (the code characters) went in.
    void CharacterRefused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int maxLength_;
};

}  // namespace app
