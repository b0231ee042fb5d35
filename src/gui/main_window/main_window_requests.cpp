// The main window's side panels, its buttons and the requests other windows
// and the worker send it (message 0x5F9).
#include <QScreen>
#include <QThread>

#include "gui/main_window/main_window.h"
#include "gui/messaging/sms_window.h"
#include "gui/phonebook/phonebook_window.h"
#include "gui/settings/settings_dialog.h"
#include "gui/tray/notice_window.h"
#include "log/debug_log.h"
#include "session/phonebook_sync.h"
#include "startup/application.h"
#include "ui/edit_ex.h"
#include "ui/hover_button.h"
#include "ui/skin_label.h"

namespace app {

namespace {

constexpr uint32_t kAfterSimStatusMs = 200;
constexpr const char* kReadingMessages =
    "SMS 데이타를 읽어 오는 중입니다. \n잠시만 기다려 주십시요";
// The buttons the messaging panel's load keeps disabled.
constexpr int kButtonsDuringMessageLoad[] = {ctl::kConnect, ctl::kDisconnect, ctl::kSettings,
                                             ctl::kPhoneBook, ctl::kMessaging};
constexpr const char* kPhoneBookBeingCleared =
    "전화번호부를 지우고 있는 중입니다. \n잠시후에 편지함을 선택하여 주십시요.";

// The engineering values the settings window shows, read before it opens.
constexpr modem::WorkId kEngineeringReads[] = {
    modem::DM_GET_SRV_DOMANI, modem::DM_GET_SCRMODE,  modem::DM_GET_FORCE_UECAT,
    modem::DM_GET_HSDPA,      modem::DM_GET_FORCE_CH,
};

}  // namespace

void CCorbelDlg::ConnectButtons() {
    // Only the exit button empties the modem's own message store on the way out.
    connect(controls_.Button(ctl::kClose), &QPushButton::clicked, this, [this] {
        clearModemStoreAtExit_ = true;
        ExitSequence();
        if (!exiting_) clearModemStoreAtExit_ = false;
    });
    connect(controls_.Button(ctl::kMinimise), &QPushButton::clicked, this,
            &CCorbelDlg::MinimiseToTray);
    connect(controls_.Button(ctl::kSettings), &QPushButton::clicked, this,
            &CCorbelDlg::OnConfigbtn);
    connect(controls_.Button(ctl::kDialPad), &QPushButton::clicked, this,
            &CCorbelDlg::OnDialPadButton);
    connect(controls_.Button(ctl::kMessaging), &QPushButton::clicked, this,
            &CCorbelDlg::OnMessagingButton);
    connect(controls_.Button(ctl::kPhoneBook), &QPushButton::clicked, this,
            &CCorbelDlg::OnPhoneBookButton);
    connect(controls_.Button(ctl::kConnect), &QPushButton::clicked, this,
            &CCorbelDlg::OnConnectButton);
    connect(controls_.Button(ctl::kDisconnect), &QPushButton::clicked, this,
            &CCorbelDlg::OnDisconnectButton);
}

// The buttons only hand a request to the dial-up thread; their refusals
// and messages are the session's.
void CCorbelDlg::OnConnectButton() {
    if (Closing()) return;
    session_->OnConnectButton();
}

void CCorbelDlg::OnDisconnectButton() {
    if (Closing()) return;
    session_->OnDisconnectButton();
}

bool CCorbelDlg::UserActiveView(int panel, int mode) {
    // The session's last stop closes the panels after this window's
    // controls and panels have gone: nothing is left to close.
    if (destroying_) return false;
    switch (static_cast<Panel>(panel & 0xFF)) {
        case Panel::None:
            HidePhoneBookPanel();
            if (settings_ && mode != kKeepSettingsOpen && settings_->isVisible())
                settings_->OnClose();
            controls_.hiddenEdit->SetText(QString());
            controls_.hiddenEdit->hide();
            controls_.Label(ctl::kMessageLine)->SetText(QString());
            HideDialPad();
            panelView_ = Panel::None;
            if (!Closing()) setFocus();
            return true;
        case Panel::DialPad:
            HidePhoneBookPanel();
            if (!dialPad_ || Closing()) return false;
            ShowDialPad(mode);
            return true;
        case Panel::Messaging:
            return OpenMessagingPanel(mode);
        case Panel::Settings:
            if (!settings_ || Closing()) return false;
            ShowSettingsPanel();
            return true;
        case Panel::PhoneBook:
            return OpenPhoneBookPanel(mode);
        default:
            DebugLog(LEVEL_ERR, "UserActiveView error");
            return false;
    }
}

// Right of the main window, or left of it when less than 390 pixels of the
// screen remain on the right.
void CCorbelDlg::ShowSettingsPanel() {
    constexpr int kRoomNeeded = 390;
    constexpr int kTopOffset = 15;
    ReleaseModalBox(phoneBook_);
    session_->State().modalMarker.store(modem::ModalMarker::SmsCentre);
    settings_->Load();
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int x = desktop.right() - frame.right() < kRoomNeeded ? frame.left() - settings_->width()
                                                                : frame.right() + 1;
    settings_->move(x, frame.top() + kTopOffset);
    settings_->show();
    settings_->raise();
    panelView_ = Panel::Settings;
    session_->State().modalMarker.store(modem::ModalMarker::None);
}

// The wait notice and the disabled buttons while the panel mirrors the USIM
// and moves the modem's memory; the buttons come back as they were, so a
// connect button the modem's state keeps disabled stays so.
bool CCorbelDlg::OpenMessagingPanel(int mode) {
    if (!messaging_ || Closing()) return false;
    if (notice_)
        notice_->ShowNotice(this, CUserModaless::kNoTimeout, QString::fromUtf8(kReadingMessages));
    std::map<int, bool> enabled;
    for (int id : kButtonsDuringMessageLoad) {
        enabled[id] = controls_.Button(id)->isEnabled();
        controls_.Button(id)->setEnabled(false);
    }
    messageWindowBusy_ = true;
    messaging_->OpenPanel(mode == 1 ? 2 : mode);
    HidePhoneBookPanel();
    ReadUsimPhoneBook();
    for (const auto& [id, was] : enabled) controls_.Button(id)->setEnabled(was);
    messageWindowBusy_ = false;
    if (notice_) notice_->HideNotice();
    return true;
}

void CCorbelDlg::ReadUsimPhoneBook() {
    // Before the initialisation there is neither a database nor a worker.
    if (Closing() || !initialised_) return;
    session::PhoneBookSync(*session_).ReadUsimPhoneBook();
}

void CCorbelDlg::SettingsClosed() {
    if (panelView_ == Panel::Settings) panelView_ = Panel::None;
}

// Posts the engineering reads at the head of the queue; each read marks its
// value again as it comes in.
void CCorbelDlg::QueueEngineeringReads() {
    session_->State().engineeringReadMarks.store(0);
    for (modem::WorkId work : kEngineeringReads)
        session_->Worker().PostDmWork(work, modem::QueueEnd::Head);
}

void CCorbelDlg::OnConfigbtn() {
    if (buttonBusy_ || messageWindowBusy_ || phoneBookClearing_ || Closing()) return;
    buttonBusy_ = true;
    if (messaging_ && messaging_->isVisible()) messaging_->hide();
    DebugLog(LEVEL_DM, "OnConfigbtn ");
    if (session_->State().usimPresent.load()) {
        session_->Worker().SubDmFunction(modem::DM_SIM_STATUS, 0, modem::FromWorker::No);
        QThread::msleep(kAfterSimStatusMs);
        QueueEngineeringReads();
    }
    buttonBusy_ = false;
    if (Closing()) return;
    UserActiveView(static_cast<int>(Panel::None), 0);
    UserActiveView(static_cast<int>(Panel::Settings), 0);
}

void CCorbelDlg::OnDialPadButton() {
    if (panelView_ != Panel::DialPad)
        UserActiveView(static_cast<int>(Panel::DialPad), 0);
    else
        UserActiveView(static_cast<int>(Panel::None), 0);
}

void CCorbelDlg::OnMessagingButton() {
    if (buttonBusy_ || (messaging_ && messaging_->isVisible()) ||
        !session_->State().usimPresent.load() || session_->State().ownNumberCount.load() == 0)
        return;
    if (phoneBookClearing_) {
        windowView_.MessageBox(kPhoneBookBeingCleared, kProductName,
                               platform::MessageIcon::Information, platform::MessageButtons::Ok);
        return;
    }
    controls_.Button(ctl::kMessaging)->setEnabled(false);
    UserActiveView(static_cast<int>(Panel::None), 0);
    UserActiveView(static_cast<int>(Panel::Messaging), 0);
}

void CCorbelDlg::OnPhoneBookButton() {
    if (buttonBusy_ || messageWindowBusy_ || phoneBookClearing_ ||
        !session_->State().usimPresent.load() || session_->State().ownNumberCount.load() == 0)
        return;
    buttonBusy_ = true;
    controls_.Button(ctl::kPhoneBook)->setEnabled(false);
    UserActiveView(static_cast<int>(Panel::None), 0);
    UserActiveView(static_cast<int>(Panel::PhoneBook), 0);
    controls_.Button(ctl::kPhoneBook)->setEnabled(true);
    buttonBusy_ = false;
}

int64_t CCorbelDlg::OnWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case kMsgMainRequest:
            return OnMainRequest(wParam, lParam);
        case kMsgShowWindow:
            OnDlgShow();
            return 0;
        case kMsgPukDialog:
            // Posted by the settings window: the loop runs from the event
            // loop, not inside the sender's call.
            QMetaObject::invokeMethod(this, &CCorbelDlg::OnPukDlgShow, Qt::QueuedConnection);
            return 0;
        default:
            DebugLog(LEVEL_DM, "main window message 0x%X not handled", message);
            return 0;
    }
}

int64_t CCorbelDlg::OnMainRequest(uint64_t code, int64_t lParam) {
    switch (code) {
        case request::kNetworkSelection:
            QueueEngineeringReads();
            if (settings_) settings_->AskForNetworkSearch();
            UserActiveView(static_cast<int>(Panel::None), 0);
            UserActiveView(static_cast<int>(Panel::Settings), 0);
            return 0;
        case request::kMessagingSecondary:
            UserActiveView(static_cast<int>(Panel::None), 0);
            UserActiveView(static_cast<int>(Panel::Messaging), 1);
            return 0;
        case request::kRecipients:
            if (messaging_) messaging_->PlaceQueuedRecipients();
            return 0;
        case request::kReadUsimPhoneBook:
            ReadUsimPhoneBook();
            return 0;
        case request::kPhoneBookPicker:
            UserActiveView(static_cast<int>(Panel::PhoneBook), lParam == 0 ? 1 : 2);
            return 0;
        case request::kCallContact:
            OnCallRequest();
            return 0;
        case request::kTransparency:
            if (lParam >= 0 && lParam <= 255) setWindowOpacity(static_cast<double>(lParam) / 255.0);
            return 0;
        default:
            // 6 and unknown codes change nothing.
            return 0;
    }
}

}  // namespace app
