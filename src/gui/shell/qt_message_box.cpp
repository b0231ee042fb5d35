/*
 * Shows each engine message box as a skinned Qt modal box on the GUI thread: Show hands the
 * request over through gui::Ask and waits, ShowOnGuiThread builds and runs the box.
 */
#include "gui/shell/qt_message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "gui/shell/gui_thread.h"
#include "ui/message_box_mapping.h"
#include "ui/skin_message_box.h"

namespace app {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

MessageAnswer QtMessageBoxService::Show(const std::string& text, const std::string& title,
                                        MessageIcon icon, MessageButtons buttons) {
    return gui::Ask(
        *this, [&] { return ShowOnGuiThread(text, title, icon, buttons); }, MessageAnswer::Cancel);
}

MessageAnswer QtMessageBoxService::ShowOnGuiThread(const std::string& text,
                                                   const std::string& title, MessageIcon icon,
                                                   MessageButtons buttons) {
    zui::CSkinMessageBox box(zui::ToQtIcon(icon), QString::fromStdString(title),
                             QString::fromStdString(text), zui::ToQtButtons(buttons));
    // The object name lets window tests find the box; exec's button code is mapped back to the
    // engine's answer.
    box.setObjectName("messageBox");
    return zui::AnswerOf(box.exec());
}

}  // namespace app
