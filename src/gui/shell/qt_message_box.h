// Message boxes of the engine shown as Qt modal boxes on the GUI thread.
#pragma once

#include <QObject>

#include "platform/message_box.h"

namespace app {

class QtMessageBoxService : public QObject, public platform::MessageBoxService {
    Q_OBJECT
  public:
    explicit QtMessageBoxService(QObject* parent = nullptr) : QObject(parent) {}

    // Safe from any thread: a worker's request is handed to the GUI thread
    // and the worker waits for the answer.
    platform::MessageAnswer Show(const std::string& text, const std::string& title,
                                 platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override;

  private:
    platform::MessageAnswer ShowOnGuiThread(const std::string& text, const std::string& title,
                                            platform::MessageIcon icon,
                                            platform::MessageButtons buttons);
};

}  // namespace app
