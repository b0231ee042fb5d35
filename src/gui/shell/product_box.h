// The program's own modal message box: skinned, titled "Zanto", owned by a
// window. Window tests find it by its object name, "messageBox".
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace app {

// Runs the box and returns the button pressed.
int ShowProductBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok);

}  // namespace app
