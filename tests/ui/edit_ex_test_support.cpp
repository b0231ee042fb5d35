/*
 * Builds edits in a fixed order (type, then text, then limits, then cursor to the end) and drives
 * them with synthetic key events sent straight to the widget.
 */
#include "edit_ex_test_support.h"

#include <QTest>
#include <QTextCursor>

namespace zui_test {

std::unique_ptr<zui::CEditEx> MakeEdit(const EditSetup& setup) {
    auto edit = std::make_unique<zui::CEditEx>(nullptr, setup.lines);
    edit->SetType(setup.type);
    edit->SetText(setup.initial);
    edit->SetLimits(setup.wide, setup.narrow);
    // With the cursor at the end, typed and pasted text goes after the initial text.
    edit->moveCursor(QTextCursor::End);
    return edit;
}

void TypeKeys(zui::CEditEx& edit, const QString& keys) {
    for (const QChar key : keys) {
        if (key == u'\n') {
            // Enter carries "\r" as its text, the same text a Return key press delivers.
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_Return, QStringLiteral("\r"),
                                Qt::NoModifier);
        } else if (key == u'\b') {
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_Backspace, QStringLiteral("\b"),
                                Qt::NoModifier);
        } else {
            // Ordinary characters carry no key code, only their text, so acceptance rests on the
            // character itself.
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(key), Qt::NoModifier);
        }
    }
}

void PressKey(zui::CEditEx& edit, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&edit, key, modifiers);
}

}  // namespace zui_test
