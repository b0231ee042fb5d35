/*
 * Shows a modal Qt message box built from a title, text, icon and button set, and maps the pressed
 * button back to the platform's answer type.
 */
#include "gui/atterm/terminal_boxes.h"

#include <QMessageBox>
#include <QString>

#include "ui/message_box_mapping.h"

namespace atterm {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

MessageAnswer TerminalBoxes::Show(const std::string& text, const std::string& title,
                                  MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(zui::ToQtIcon(icon), QString::fromStdString(title),
                    QString::fromStdString(text), zui::ToQtButtons(buttons));
    box.setObjectName(QStringLiteral("terminalMessageBox"));
    // exec blocks until the box is closed, and zui::AnswerOf translates its result.
    return zui::AnswerOf(box.exec());
}

}  // namespace atterm
