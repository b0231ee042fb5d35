// The main window (dialog 102). For now the frame that start-up and exit run
// through: it gets its title at the end of its initialisation, which opens
// the endpoint a second program start talks to, and ends the program when
// it is closed.
#pragma once

#include <QDialog>

#include "platform/window_endpoint.h"

namespace app {

class CCorbelApp;

class CCorbelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCorbelDlg(CCorbelApp& app, QWidget* parent = nullptr);
    ~CCorbelDlg() override;

    // Message 0x5FC: bring the window to the front, restored.
    void OnDlgShow();
    // Number of times OnDlgShow ran (the second-start test reads it).
    int ShowRequests() const { return showRequests_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitFunction();

    CCorbelApp& app_;
    platform::WindowEndpoint endpoint_;
    bool initialised_ = false;
    int showRequests_ = 0;
};

}  // namespace app
