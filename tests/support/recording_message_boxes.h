// A message box service that records what it was asked to show and answers
// with a preset answer.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace testsupport {

struct ShownBox {
    std::string text;
    std::string title;
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
};

class RecordingMessageBoxes : public platform::MessageBoxService {
  public:
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;

    platform::MessageAnswer Show(const std::string& text, const std::string& title,
                                 platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override {
        std::lock_guard lock(mutex_);
        shown_.push_back({text, title, icon, buttons});
        return answer;
    }

    std::vector<ShownBox> Shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<ShownBox> shown_;
};

}  // namespace testsupport
