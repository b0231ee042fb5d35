// Message boxes as the engine asks for them. The engine has no windows: the
// application installs an implementation (the Qt one shows a modal box on the
// GUI thread and returns the answer to whichever thread asked).
#pragma once

#include <string>

namespace platform {

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows the box and waits for the answer.
    virtual MessageAnswer Show(const std::string& text, const std::string& title, MessageIcon icon,
                               MessageButtons buttons = MessageButtons::Ok) = 0;
};

}  // namespace platform
