// The platform layer's message-box icons, buttons and answers in Qt's terms,
// for every program's box service.
#pragma once

#include <QMessageBox>

#include "platform/message_box.h"

namespace zui {

QMessageBox::Icon ToQtIcon(platform::MessageIcon icon);
QMessageBox::StandardButtons ToQtButtons(platform::MessageButtons buttons);
platform::MessageAnswer AnswerOf(int standardButton);

}  // namespace zui
