/*
 * Shows a modal skinned message box titled with the product name and returns exec()'s result, the
 * standard button pressed.
 */
#include "gui/shell/product_box.h"

#include "startup/application.h"
#include "ui/skin_message_box.h"

namespace app {

int ShowProductBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons) {
    zui::CSkinMessageBox box(icon, QString::fromUtf8(kProductName), text, buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    return box.exec();
}

}  // namespace app
