// The main window of Zanto (dialog 102): a skinned, frameless 340 x 248
// window that shows the modem's state (indicators, status text, clock line),
// carries the connect and settings buttons, holds the modem session (which
// owns the per-modem state, the link and the threads) and runs the program's
// shutdown.
//
// Everything here runs on the GUI thread. The engine reaches the window
// through QtMainView, which hands the calls of its threads over.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/main_window/main_window_controls.h"
#include "gui/main_window/main_window_presence.h"
#include "gui/main_window/main_window_view.h"
#include "gui/main_window/messaging_link.h"
#include "gui/pin/pin_code_dialog.h"
#include "gui/shell/qt_main_view.h"
#include "gui/tray/system_tray.h"
#include "platform/child_process.h"
#include "platform/window_endpoint.h"
#include "presence/device_presence_thread.h"
#include "presence/logind_watch.h"
#include "presence/power_events.h"
#include "ras/dial_service.h"
#include "session/modem_session.h"
#include "status/main_window_ids.h"

class QTimer;

namespace app {

class CCorbelApp;
class CUserModaless;
class CSettingsDlg;
class CSmsDlg;
class CPhoneBookDlg;
class CDialPadDlg;

class CCorbelDlg : public QDialog {
    Q_OBJECT
  public:
    // `trayHost` lets tests keep a tray icon where the desktop has none.
    // `dialService`: the dial-up service to use (tests); nullptr: the
    // machine root's own.
    explicit CCorbelDlg(CCorbelApp& app, QWidget* parent = nullptr,
                        CSystemTray::TrayHost trayHost = CSystemTray::TrayHost::Detect,
                        ras::DialService* dialService = nullptr);
    // Stops the worker, removes the tray icon, drops the USIM rows of the
    // database and closes the log.
    ~CCorbelDlg() override;

    // Initialises the window (once), shows it and returns when it has ended.
    // Unlike QDialog::exec, hiding the window (minimised to the tray) does
    // not end it.
    int RunModal();
    // The window's initialisation, InitFunction; runs once, also when the
    // window is first shown.
    void InitDialog();

    // --- Display operations (the engine's view lands here) --------------
    // Draws one indicator code, nothing more: the stored codes, repeats,
    // text ownership, the signal level and the tray icon belong to
    // Indicators(), which calls this. The window's own indicator changes go
    // through Indicators() too.
    void ShowIndicator(int control, int code);
    void SetStatusText(const QString& text);
    void SetInfoLineText(const QString& text);
    void ShowNotice(const QString& text, int seconds);
    // A notice window of its own, run modally with `buttons`; its result.
    int RunModalNotice(const QString& text, int buttons);
    void SetTrayIcon(int resource);
    void SetTrayTip(const QString& text);
    // Label 1102.
    void SetDialUpLine(const QString& text);
    QString DialUpLineText() const;
    void StartTimer(int timerId, uint32_t periodMs);
    void StopTimer(int timerId);
    bool TimerActive(int timerId) const;
    void EnableButton(int controlId, bool enable);
    void ShowControl(int controlId, bool show);
    void SetTopmost(bool topmost);
    void SetProgress(int percent);
    void SetWaitCursor(bool wait);
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes);
    // The window runs CPinCodeDlg (in the modal-box slot); tests may put
    // another runner in its place.
    void SetPinDialogRunner(PinDialogRunner runner) { pinDialog_ = std::move(runner); }
    // A message sent to this window (0x5F9, 0x5FC, 0x5FD); its result.
    int64_t OnWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);

    // --- Operations of the window ---------------------------------------
    bool UserActiveView(int panel, int mode);
    void InitMember();
    // Refused while the messaging panel loads or the phone book is cleared;
    // otherwise stops the threads and ends the window.
    void ExitSequence();
    // Message 0x5FC: a second program start brings the window forward.
    void OnDlgShow();
    void MinimiseToTray();
    void RestoreFromTray();
    void OnTimer(int timerId);
    void OnConfigbtn();
    // Stops the session's threads and waits for them, handling events
    // meanwhile so that a worker waiting for the GUI thread is answered.
    void StopWorker();
    // Cancels the modal box the window shows (the PIN dialog); any thread.
    void CancelModalBox();
    // A modal box is registered in the modal-box slot (the PIN dialog).
    bool ModalBoxOpen() const { return !modalBox_.isNull(); }
    // The computer's sleep and wake-up (also driven by tests).
    presence::PowerEvents& Power() { return *power_; }
    presence::DevicePresenceThread& Presence() { return *presence_; }

    // --- State ----------------------------------------------------------
    int ShowRequests() const { return showRequests_; }
    bool IsMinimisedToTray() const { return minimised_; }
    int SignalLevel() const { return session_->Indicators().SignalLevel(); }
    Panel PanelView() const { return panelView_; }
    RasState DialUpState() const {
        return static_cast<RasState>(session_->State().rasState.load());
    }
    void SetMessageWindowBusy(bool busy) { messageWindowBusy_ = busy; }
    bool MessageWindowBusy() const { return messageWindowBusy_; }
    QString InfoLineText() const;
    QString StatusTextShown() const;
    // The owner of the modem's state, link, worker and threads.
    session::ModemSession& Session() { return *session_; }
    const session::ModemSession& Session() const { return *session_; }
    QtMainView& EngineView() { return view_; }
    CSystemTray* Tray() const { return tray_; }
    CUserModaless* Notice() const { return notice_; }
    const MainWindowControls& Controls() const { return controls_; }
    // The settings panel (dialog 130); made by InitDialog.
    CSettingsDlg* SettingsWindow() const { return settings_; }
    // The settings panel closed.
    void SettingsClosed();
    // The phone book panel (dialog 138); made by InitDialog.
    CPhoneBookDlg* PhoneBookWindow() const { return phoneBook_; }
    // Hides the phone book panel and its dialogs (the other panels open).
    void HidePhoneBookPanel();
    // Empties the modal-box slot when `box` is what it holds.
    void ReleaseModalBox(QDialog* box);
    // The dial pad (dialog 131); made by InitDialog.
    CDialPadDlg* DialPadWindow() const { return dialPad_; }
    // The dial pad closed itself (its button 1030).
    void DialPadClosed();
    // "panelbuttons": the dial pad, messaging and phone book buttons show.
    bool PanelButtonsShown() const { return panelButtonsShown_; }
    // The messaging panel as the other panels see it; nullptr until it
    // exists.
    MessagingLink* MessagingPanel() const { return messagingLink_; }
    // The messaging panel (dialog 136); made by InitDialog.
    CSmsDlg* MessagingWindow() const { return messaging_; }
    // Tests put a stand-in for the messaging panel here.
    void SetMessagingPanel(MessagingLink* link) { messagingLink_ = link; }
    // The number the dial pad calls on request 0x5F9 code 3 (the phone
    // book's call to a contact sets it).
    void SetNumberToDial(const QString& number) { numberToDial_ = number; }
    QString NumberToDial() const { return numberToDial_; }
    // The engineering page's "AT COMMAND": starts the AT terminal from the
    // program folder; the window ends it when it goes
    // (main_window_atterm.cpp).
    void StartAtTerminal();
    std::vector<pid_t> AtTerminalPids() const;

  public slots:
    void done(int result) override;
    // Message 0x5FD: the PIN is blocked; asks for the unblock code until it
    // is taken or no attempt is left (main_window_pin.cpp).
    void OnPukDlgShow();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void InitFunction();
    void DisableStartButtons();
    void SetTitleAndOpenEndpoint();
    void CreateTray(CSystemTray::TrayHost host);
    void ConnectButtons();
    void QueueEngineeringReads();
    void ShowSettingsPanel();
    bool OpenMessagingPanel(int mode);
    void ReadUsimPhoneBook();
    bool OpenPhoneBookPanel(int mode);
    bool Closing() const { return exiting_ || destroying_; }

    // Timer handlers.
    void OnReconnectTimer();
    void OnClockTimer();
    void OnCallDurationTimer();
    void OnDialUpRestartTimer();

    // Buttons 1000 and 1002.
    void OnConnectButton();
    void OnDisconnectButton();

    // Button handlers of the hidden panels.
    void OnDialPadButton();
    void OnMessagingButton();
    void OnPhoneBookButton();
    int64_t OnMainRequest(uint64_t code, int64_t lParam);
    // The dial pad's side (main_window_dial_pad.cpp).
    void ShowDialPad(int mode);
    void HideDialPad();
    void OnCallRequest();
    void ApplyPanelButtonsSetting();
    // Shown, the panel buttons are usable when the settings button is.
    void PanelButtonsFollowSettings(bool enable);

    CCorbelApp& app_;
    // Declared in this order so that the session goes first and the views
    // and the dial-up service it uses outlive it.
    std::unique_ptr<ras::DialService> ownDialService_;
    ras::DialService* dialService_ = nullptr;
    MainWindowView windowView_;
    QtMainView view_;
    // Before the session: its device-presence thread calls it.
    MainWindowPresence presenceWindow_;
    std::unique_ptr<session::ModemSession> session_;
    presence::DevicePresenceThread* presence_ = nullptr;  // in the session's slot
    std::unique_ptr<presence::PowerEvents> power_;
    // Stopped first at destruction: its handlers reach the session.
    std::unique_ptr<presence::LogindWatch> logind_;

    MainWindowControls controls_;
    CSystemTray* tray_ = nullptr;
    CUserModaless* notice_ = nullptr;
    CSettingsDlg* settings_ = nullptr;
    CPhoneBookDlg* phoneBook_ = nullptr;
    CDialPadDlg* dialPad_ = nullptr;
    bool panelButtonsShown_ = false;
    MessagingLink* messagingLink_ = nullptr;
    CSmsDlg* messaging_ = nullptr;
    QString numberToDial_;
    // The AT terminals started here, ended when the window is destroyed.
    std::vector<platform::ChildProcess> atTerminals_;
    std::map<int, QTimer*> timers_;
    QPixmap logo_;
    platform::WindowEndpoint endpoint_;
    PinDialogRunner pinDialog_;
    QPointer<QDialog> modalBox_;  // the modal box open now, if any
    bool unblockLoopRunning_ = false;

    bool initialised_ = false;
    bool exiting_ = false;
    bool clearModemStoreAtExit_ = false;  // the exit button, not the tray's exit
    bool destroying_ = false;
    bool finished_ = false;
    bool minimised_ = false;
    bool messageWindowBusy_ = false;
    bool phoneBookClearing_ = false;
    bool buttonBusy_ = false;  // a panel or settings button press is running
    int showRequests_ = 0;
    int waitCursorDepth_ = 0;
    Panel panelView_ = Panel::None;

    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace app
