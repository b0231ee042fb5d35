#include "gui/shell/qt_message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "gui/shell/gui_thread.h"
#include "ui/skin_message_box.h"

namespace app {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MessageAnswer FromQt(int button) {
    switch (button) {
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Ok;
    }
}

}  // namespace

MessageAnswer QtMessageBoxService::Show(const std::string& text, const std::string& title,
                                        MessageIcon icon, MessageButtons buttons) {
    return gui::Ask(
        *this, [&] { return ShowOnGuiThread(text, title, icon, buttons); }, MessageAnswer::Cancel);
}

MessageAnswer QtMessageBoxService::ShowOnGuiThread(const std::string& text,
                                                   const std::string& title, MessageIcon icon,
                                                   MessageButtons buttons) {
    zui::CSkinMessageBox box(ToQt(icon), QString::fromStdString(title),
                             QString::fromStdString(text), ToQt(buttons));
    box.setObjectName("messageBox");
    return FromQt(box.exec());
}

}  // namespace app
