// The main window's side of the phone book panel: opening it (panel 3 of
// UserActiveView) after the USIM phone book has been read, and hiding it
// when another panel opens.
#include <QScreen>

#include "gui/main_window/main_window.h"
#include "gui/phonebook/phonebook_window.h"
#include "gui/tray/notice_window.h"
#include "log/debug_log.h"
#include "phonebook/phonebook_rules.h"
#include "session/phonebook_sync.h"

namespace app {

namespace {

// UserActiveView(3, mode): 1 opens the panel as a recipient picker, 2 only
// reads the USIM phone book.
constexpr int kPickerMode = 1;
constexpr int kReadOnlyMode = 2;

}  // namespace

void CCorbelDlg::ReleaseModalBox(QDialog* box) {
    if (box && modalBox_ == box) modalBox_.clear();
}

void CCorbelDlg::HidePhoneBookPanel() {
    if (phoneBook_) phoneBook_->HidePanel();
}

bool CCorbelDlg::OpenPhoneBookPanel(int mode) {
    if (!phoneBook_ || Closing()) return false;
    ReleaseModalBox(phoneBook_);
    modem::ModemState& state = session_->State();
    state.modalMarker.store(modem::ModalMarker::PhoneBook);
    SetWaitCursor(true);
    ShowNotice(QString::fromUtf8(phonebook::kReadingText), CUserModaless::kNoTimeout);
    for (int id :
         {ctl::kDialPad, ctl::kMessaging, ctl::kPhoneBook, ctl::kDisconnect, ctl::kConnect})
        view_.EnableButton(id, modem::Enable::Off);
    phoneBook_->Sync().ReadUsimPhoneBook();
    for (int id : {ctl::kMessaging, ctl::kPhoneBook, ctl::kDisconnect, ctl::kConnect})
        view_.EnableButton(id, modem::Enable::On);
    if (notice_) notice_->HideNotice();
    panelView_ = Panel::PhoneBook;

    const bool ready = (state.modemInitFlags.load() & modem::kInitPhoneBookReadingDone) != 0;
    if (ready && mode != kReadOnlyMode && !Closing()) {
        const QRect frame = frameGeometry();
        const QScreen* screen = this->screen();
        const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        const phonebook::PanelOrigin at = phonebook::PhoneBookPanelOrigin(
            {frame.left(), frame.top(), frame.right(), frame.bottom()}, desktop.right(),
            mode == kPickerMode ? phonebook::PanelMode::Picker : phonebook::PanelMode::Normal);
        phoneBook_->ShowPanel(QPoint(at.x, at.y));
    } else if (!ready) {
        DebugLog(LEVEL_PB, "UserActiveView 3: the phone book is not ready");
    }
    state.modalMarker.store(modem::ModalMarker::None);
    SetWaitCursor(false);
    return true;
}

}  // namespace app
