#include "gui/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <cstdlib>

#include "gui/dial_pad/dial_pad_dialog.h"
#include "gui/messaging/sms_window.h"
#include "gui/phonebook/phonebook_window.h"
#include "gui/settings/settings_dialog.h"
#include "gui/tray/notice_window.h"
#include "gui/tray/system_tray.h"
#include "log/debug_log.h"
#include "modem/modem_clock.h"
#include "platform/machine_root.h"
#include "session/qos_profile.h"
#include "session/usim_mirror_rows.h"
#include "settings/settings_file.h"
#include "startup/application.h"
#include "status/clock_line.h"
#include "status/indicator_codes.h"
#include "ui/edit_ex.h"
#include "ui/hover_button.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_progress_bar.h"
#include "ui/skin_region.h"

namespace app {

namespace {

constexpr uint32_t kAfterStopMs = 100;

constexpr QRect kLogoArea{16, 10, 143, 28};

// The tray's pictures run from kTrayIconFirst (no bars, connected) to 259.
constexpr int kTrayIconLast = 259;

// The dial-up service of the machine root the program runs on; it picks and
// logs its backend (pppd where the kernel offers PPP, else the line
// stand-in).
std::unique_ptr<ras::DialService> OpenMachineDialService() {
    return ras::OpenDialService(platform::CurrentMachineRoot());
}

}  // namespace

CCorbelDlg::CCorbelDlg(CCorbelApp& app, QWidget* parent, CSystemTray::TrayHost trayHost,
                       ras::DialService* dialService)
    : QDialog(parent),
      app_(app),
      ownDialService_(dialService ? nullptr : OpenMachineDialService()),
      dialService_(dialService ? dialService : ownDialService_.get()),
      windowView_(*this),
      view_(windowView_),
      presenceWindow_(*this),
      session_(std::make_unique<session::ModemSession>(
          session::SessionEnvironment{.view = view_,
                                      .boxes = view_,
                                      .clock = modem::SystemClock(),
                                      .threading = modem::Threading::Threaded,
                                      .databasePath = app.DatabasePath(),
                                      .driverServiceIndex = app.DriverServiceIndex(),
                                      .dialService = dialService_})) {
    auto presence = std::make_unique<presence::DevicePresenceThread>(
        presence::PresenceEnvironment{*session_, presenceWindow_});
    presence_ = presence.get();
    session_->Attach(session::SessionSlot::DevicePresence, std::move(presence));
    power_ = std::make_unique<presence::PowerEvents>(*session_, presenceWindow_, presence_);
    setObjectName(QString::number(kMainDialogId));
    // The main window of the program: a top-level window with a taskbar
    // entry, its frame drawn by the skin.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    zui::ApplySkin(*this, zui::LoadBitmap(kMainSkinBitmap), zui::kSkinKeyColour,
                   zui::RegionMode::KeyColourTransparent);
    setFixedSize(kMainWidth, kMainHeight);
    controls_ = CreateMainWindowControls(*this);
    ConnectButtons();
    pinDialog_ = [this](QWidget* parent, modem::PinDialogMode mode, int attemptsLeft,
                        modem::EnteredCodes& codes) {
        return RunPinCodeDialog(parent, mode, attemptsLeft, codes, &modalBox_);
    };

    const std::string folder = settings::Read(settings::kProgramFolder);
    if (!folder.empty()) logo_ = zui::LoadProgramLogo(QString::fromStdString(folder));

    CreateTray(trayHost);
}

CCorbelDlg::~CCorbelDlg() {
    // No sleep or wake-up is acted on by a window that is going.
    logind_.reset();
    destroying_ = true;
    // No second start may reach a window that is going.
    endpoint_.Close();
    for (auto& [id, timer] : timers_) timer->stop();
    StopWorker();
    // The panels reach the session; they go while the session is there.
    delete phoneBook_;
    phoneBook_ = nullptr;
    delete settings_;
    settings_ = nullptr;
    messagingLink_ = nullptr;
    delete messaging_;
    messaging_ = nullptr;
    delete dialPad_;
    dialPad_ = nullptr;
    if (tray_) tray_->RemoveIcon();
    session_->DropUsimMirrors("SMS DB Sim Record Delete", "PBOOK DB Sim Record Delete");
    if (waitCursorDepth_ > 0) QApplication::restoreOverrideCursor();
    zlog::SuspendWriting();
}

int CCorbelDlg::RunModal() {
    InitDialog();
    if (!finished_) show();
    if (!finished_) {
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
    return result();
}

void CCorbelDlg::done(int result) {
    finished_ = true;
    QDialog::done(result);
}

void CCorbelDlg::InitDialog() {
    if (initialised_) return;
    initialised_ = true;
    InitFunction();
}

void CCorbelDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    InitDialog();
}

void CCorbelDlg::InitFunction() {
    // The session's share first: the QoS profile on the AT port, a fresh
    // run's state, the settings, the indicators of a modem not yet ready,
    // the USIM mirrors dropped, no connection and no worker yet.
    session_->Prepare();

    messageWindowBusy_ = false;
    buttonBusy_ = false;
    setWindowIcon(zui::LoadIcon(kProgramIcon));
    controls_.progressBar->hide();
    SetPictureBitmap(*controls_.Picture(ctl::kUsim), 229);
    DisableStartButtons();

    // The dial pad, messaging and phone book buttons show only with the
    // "panelbuttons" setting.
    ApplyPanelButtonsSetting();

    notice_ = new CUserModaless(this);
    // The phone book panel sits in the modal-box slot from its creation
    // until the worker starts or the panel opens.
    phoneBook_ = new CPhoneBookDlg(*this, this);
    modalBox_ = phoneBook_;
    settings_ = new CSettingsDlg(*this, this);
    session_->Worker().AttachSettingsView(&settings_->WorkerView());
    // The messaging panel is made here too, hidden until it is asked for.
    messaging_ = new CSmsDlg(*this);
    messagingLink_ = messaging_;
    session_->Worker().AttachMessagingView(&messaging_->WorkerView());
    dialPad_ = new CDialPadDlg(*this, this);

    // No side panel open.
    UserActiveView(static_cast<int>(Panel::None), 0);

    // No connection yet: only the connect button shows.
    controls_.Button(ctl::kDisconnect)->hide();

    // An empty dial-up line, no USIM picture.
    controls_.Label(ctl::kDialUpLine)->SetText(QString());
    controls_.Picture(ctl::kUsim)->hide();

    session_->Start();
    ReleaseModalBox(phoneBook_);
    // The computer's sleep powers the modem off first; without logind the
    // program runs without (logged once).
    logind_ = std::make_unique<presence::LogindWatch>([this] { power_->OnSuspend(); },
                                                      [this] { power_->OnResume(); });
    logind_->Start();
    SetTitleAndOpenEndpoint();
}

void CCorbelDlg::InitMember() {
    session_->InitMember();
}

void CCorbelDlg::DisableStartButtons() {
    for (int id : {ctl::kDialPad, ctl::kMessaging, ctl::kPhoneBook, ctl::kSettings,
                   ctl::kDisconnect, ctl::kConnect})
        controls_.Button(id)->setEnabled(false);
    controls_.hiddenEdit->hide();
    controls_.Button(ctl::kNumberRegistration)->setEnabled(false);
    controls_.Button(ctl::kNumberRegistration)->hide();
    controls_.Button(ctl::kReset)->hide();
}

void CCorbelDlg::SetTitleAndOpenEndpoint() {
    // The title comes last: a second start finds the window by it, and one
    // that arrives earlier must not activate a window still initialising.
    setWindowTitle(QString("%1 USB Modem").arg(kProductName));
    // The endpoint's thread only hands the message to the GUI thread.
    endpoint_.Open(kMainWindowTitle, [this](const platform::WindowMessage& message) -> int64_t {
        if (message.message == kMsgShowWindow)
            QMetaObject::invokeMethod(
                this, [this] { OnDlgShow(); }, Qt::QueuedConnection);
        return 0;
    });
    DebugLog(LEVEL_ST, "main window ready");
}

void CCorbelDlg::CreateTray(CSystemTray::TrayHost host) {
    tray_ = new CSystemTray(this, host, this);
    tray_->Create(QString::fromUtf8(kProductName), CSystemTray::kCreationIcon);
    tray_->SetIconList(kTrayIconFirst, kTrayIconLast);
    tray_->SetIcon(kTrayIconFirst);
    connect(tray_, &CSystemTray::restoreRequested, this, &CCorbelDlg::RestoreFromTray);
    connect(tray_, &CSystemTray::exitRequested, this, &CCorbelDlg::ExitSequence);
}

void CCorbelDlg::StopWorker() {
    // Device presence, dial-up, then the worker, each awaited.
    session_->Stop();
}

void CCorbelDlg::ExitSequence() {
    if (phoneBookClearing_ || messageWindowBusy_) return;
    if (Closing()) return;
    if (modalBox_) {
        // A box the worker waits on (the PIN dialog) runs its own event loop
        // below us: stopping the worker from inside it would wait for ever.
        // Close the box, and exit once its loop has returned.
        modalBox_->reject();
        QMetaObject::invokeMethod(
            this, [this] { ExitSequence(); }, Qt::QueuedConnection);
        return;
    }
    exiting_ = true;
    SetWaitCursor(true);
    StopWorker();
    if (clearModemStoreAtExit_) session_->ClearModemStore();
    QThread::msleep(kAfterStopMs);
    SetWaitCursor(false);
    done(QDialog::Accepted);
}

void CCorbelDlg::OnDlgShow() {
    DebugLog(LEVEL_DM, "OnDlgShow");
    ++showRequests_;
    minimised_ = false;
    // Raising and activating brings the window forward; switching the
    // topmost flag on and off would recreate the native window for nothing.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    update();
}

void CCorbelDlg::MinimiseToTray() {
    minimised_ = true;
    showMinimized();
    // Only the tray icon stays; without a notification area a second
    // program start is the way back.
    hide();
}

void CCorbelDlg::RestoreFromTray() {
    showNormal();
    minimised_ = false;
    raise();
    activateWindow();
    controls_.Label(ctl::kStatusText)->setFocus();
}

void CCorbelDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The skin is painted underneath (ApplySkin); the logo goes on top.
    if (logo_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(kLogoArea, logo_);
}

void CCorbelDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Dragged by its body: the window system moves it where it can,
    // otherwise the window follows the mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CCorbelDlg::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
    else
        QDialog::mouseMoveEvent(event);
}

void CCorbelDlg::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

void CCorbelDlg::keyPressEvent(QKeyEvent* event) {
    // Escape does not end the program; only its exit paths do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CCorbelDlg::closeEvent(QCloseEvent* event) {
    // Closing through the window system takes the exit sequence, with its
    // refusals.
    event->ignore();
    if (!finished_) ExitSequence();
}

void CCorbelDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible() && !minimised_)
        QMetaObject::invokeMethod(
            this, [this] { MinimiseToTray(); }, Qt::QueuedConnection);
}

}  // namespace app
