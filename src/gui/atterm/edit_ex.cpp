/*
 * A read-only plain-text pane that keeps its chosen text and background colours, and can replace
 * its contents and jump to the end.
 */
#include "gui/atterm/edit_ex.h"

#include <QPalette>
#include <QScrollBar>

namespace atterm {

CEditEx::CEditEx(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only text can still be selected and copied, as in an edit control.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetColours(QColor(kTextColour), QColor(kBackgroundColour));
}

void CEditEx::SetColours(const QColor& text, const QColor& background) {
    text_ = text;
    background_ = background;
    QPalette colours = palette();
    // Setting all three colour groups keeps the colours when the window loses focus or the widget
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, background);
        colours.setColor(group, QPalette::Text, text);
    }
    setPalette(colours);
}

void CEditEx::ShowAndScrollToEnd(const QString& text) {
    setPlainText(text);
    QScrollBar* bar = verticalScrollBar();
    // Moving the vertical bar to its maximum brings the last line into view.
    bar->setValue(bar->maximum());
}

}  // namespace atterm
