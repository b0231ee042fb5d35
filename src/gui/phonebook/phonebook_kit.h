// What the phone book window and its dialogs share: the code page 949 text
// of the contact store at the window's edge, their message boxes (title
// "Zanto") and their worded buttons.
#pragma once

#include <QMessageBox>
#include <QString>
#include <string>

class QPushButton;
class QWidget;

namespace app::pbkit {

// Code page 949 bytes (the store's texts) and back. Bytes the code page does
// not read are left out; a character it lacks is left out of the bytes.
QString FromLocal(const std::string& bytes);
std::string ToLocal(const QString& text);

// A modal message box titled "Zanto" over `parent`; its answer.
int Tell(QWidget* parent, const QString& text, QMessageBox::Icon icon,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok);
inline int Tell(QWidget* parent, const char* utf8, QMessageBox::Icon icon,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    return Tell(parent, QString::fromUtf8(utf8), icon, buttons);
}

// A worded button named by its control number.
QPushButton* MakeButton(QWidget* parent, int id, const char* utf8Text, const QRect& where);

// The background and text colours the panels share.
QColor PanelBackground();
QColor PanelBand();

}  // namespace app::pbkit
