// The terminal's message boxes: the port search's notice shown as a Qt box
// without owner window. The search runs on the GUI thread only.
#pragma once

#include "platform/message_box.h"

namespace atterm {

class TerminalBoxes : public platform::MessageBoxService {
  public:
    platform::MessageAnswer Show(const std::string& text, const std::string& title,
                                 platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override;
};

}  // namespace atterm
