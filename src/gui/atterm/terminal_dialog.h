// Dialog 102 of the AT terminal: a command line, "SEND COMMAND" (also the
// Enter key), "CLEAR" and the output pane. The AT port is opened once while
// the dialog is made and closed when it closes. A send blocks the window
// until the answer came or 3 seconds passed.
//
// Controls carry object names for tests: "commandEdit" (1000), "sendButton"
// (1002), "clearButton" (1003), "outputPane" (1001).
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "atterm/terminal_session.h"
#include "platform/message_box.h"

class QLineEdit;
class QMenu;
class QPushButton;

namespace atterm {

class CEditEx;

class TerminalDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 102;
    static constexpr int kCommandEditId = 1000;
    static constexpr int kOutputPaneId = 1001;
    static constexpr int kSendButtonId = 1002;
    static constexpr int kClearButtonId = 1003;
    // The about entry of the system menu (string 101) and the range of
    // system commands it stands for; they do nothing.
    static constexpr int kAboutCommand = 16;
    static constexpr int kLastAboutCommand = 31;

    // `boxes` receives the port search's notice; the terminal's own Qt boxes
    // when null.
    explicit TerminalDialog(platform::MessageBoxService* boxes = nullptr,
                            QWidget* parent = nullptr);
    ~TerminalDialog() override;

    bool PortOpened() const { return portOpened_; }
    // The accumulated output as the modem sent it.
    const std::string& Output() const { return session_.Output(); }
    // The menu standing in for the window's system menu (right click on the
    // dialog's background).
    QMenu* SystemMenu() const { return systemMenu_; }
    // A command of the system menu. 16 to 31 (the about entry) are taken
    // here and do nothing (true); any other is the window manager's (false).
    bool OnSysCommand(int command);

  public slots:
    void done(int result) override;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private slots:
    void OnSendCommand();
    void OnClear();

  private:
    void BuildControls();
    void BuildSystemMenu();
    void ShowOutput();

    std::unique_ptr<platform::MessageBoxService> ownBoxes_;
    TerminalSession session_;
    bool portOpened_ = false;

    QLineEdit* commandEdit_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    CEditEx* outputPane_ = nullptr;
    QMenu* systemMenu_ = nullptr;
};

}  // namespace atterm
