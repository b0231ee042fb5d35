#include "app/main_window.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/application.h"
#include "log/debug_log.h"

namespace app {

CCorbelDlg::CCorbelDlg(CCorbelApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("102");
    resize(340, 248);
    auto* layout = new QVBoxLayout(this);
    auto* port = new QLabel(QString("COM%1").arg(app_.DiagPort()), this);
    port->setObjectName("diagPort");
    layout->addWidget(port);
}

CCorbelDlg::~CCorbelDlg() { endpoint_.Close(); }

void CCorbelDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        // Runs once the window is up, as the dialog's initialisation does.
        QTimer::singleShot(0, this, [this] { InitFunction(); });
    }
}

void CCorbelDlg::InitFunction() {
    // The title comes last: a second start finds the window by it, and one
    // that arrives earlier must not activate a window still initialising.
    setWindowTitle(QString("%1 USB Modem").arg(kProductName));
    endpoint_.Open(kMainWindowTitle, [this](const platform::WindowMessage& message) -> int64_t {
        if (message.message == kMsgShowWindow)
            QMetaObject::invokeMethod(this, [this] { OnDlgShow(); }, Qt::QueuedConnection);
        return 0;
    });
    DebugLog(LEVEL_ST, "main window ready");
}

void CCorbelDlg::OnDlgShow() {
    ++showRequests_;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

}  // namespace app
