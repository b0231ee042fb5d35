// The Qt side of start-up: the debug screen, message boxes and the main window.
#pragma once

#include "gui/shell/qt_message_box.h"
#include "startup/application.h"

class CDebugScreen;
class QWidget;

namespace app {

enum class DebugScreenAtStart { Hidden, Shown };

class QtAppShell : public AppShell {
  public:
    explicit QtAppShell(DebugScreenAtStart debugScreen = DebugScreenAtStart::Hidden);
    ~QtAppShell() override;

    void CreateDebugScreen() override;
    void DestroyDebugScreen() override;
    platform::MessageBoxService& MessageBoxes() override { return boxes_; }
    void RunMainWindow(CCorbelApp& app) override;

    CDebugScreen* DebugScreen() const { return debugScreen_; }
    // Moves a visible debug screen where it covers as little of the main
    // window as the screen allows.
    void PlaceDebugScreenBeside(const QWidget& mainWindow);

  private:
    DebugScreenAtStart debugScreenAtStart_;
    QtMessageBoxService boxes_;
    CDebugScreen* debugScreen_ = nullptr;
};

}  // namespace app
