// The dial pad's side of the main window: the pad as side panel 1, the
// phone book's request to call a contact (0x5F9 code 3), and the setting
// that shows the panel buttons.
#include <QScreen>

#include "gui/dial_pad/dial_pad_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/settings/settings_dialog.h"
#include "log/debug_log.h"
#include "modem/work_ids.h"
#include "settings/settings_file.h"
#include "ui/edit_ex.h"
#include "ui/hover_button.h"

namespace app {

namespace {

// The call_state from which a call is up: the pad keeps its number then.
constexpr int kCallUp = 2;

constexpr int kPanelButtons[] = {ctl::kDialPad, ctl::kMessaging, ctl::kPhoneBook};

}  // namespace

void CCorbelDlg::ShowDialPad(int mode) {
    // The pad opens where the settings panel stands: that one goes. The
    // phone book window and its dialogs hide here once they exist.
    if (settings_ && settings_->isVisible()) settings_->OnClose();
    if (session_->State().storedCallState.load() < kCallUp && mode == 0)
        dialPad_->Pad().ResetPad(calls::ResetMode::ClearAndShow);
    controls_.hiddenEdit->SetText(QString());
    const QScreen* screen = this->screen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    dialPad_->ShowBeside(frameGeometry(), desktop);
    panelView_ = Panel::DialPad;
    session_->State().dialPadOpen.store(true);
}

void CCorbelDlg::HideDialPad() {
    session_->State().dialPadOpen.store(false);
    if (dialPad_ && dialPad_->isVisible()) dialPad_->HidePad();
}

void CCorbelDlg::DialPadClosed() {
    session_->State().dialPadOpen.store(false);
    if (panelView_ == Panel::DialPad) panelView_ = Panel::None;
}

void CCorbelDlg::OnCallRequest() {
    if (!dialPad_ || Closing()) return;
    if (panelView_ != Panel::DialPad) UserActiveView(static_cast<int>(Panel::DialPad), 0);
    calls::DialPad& pad = dialPad_->Pad();
    if (!pad.PrepareCall(numberToDial_.toStdString())) return;
    modem::CommandWorker& worker = session_->Worker();
    // A stopped worker would take the request and queue nothing, leaving
    // the pad deaf to its keys.
    if (modem::IsStoppedOrEnding(worker.DmWork())) {
        DebugLog(LEVEL_DM, "call request: no worker runs");
        return;
    }
    pad.DisableInput();
    if (!worker.PostDmWork(modem::DM_VOICE_CALL, modem::QueueEnd::Head)) pad.CallRequestDone();
}

void CCorbelDlg::ApplyPanelButtonsSetting() {
    panelButtonsShown_ = settings::Read(settings::kShowPanelButtons) == 1;
    for (int id : kPanelButtons) SetShown(*controls_.Button(id), panelButtonsShown_);
}

void CCorbelDlg::PanelButtonsFollowSettings(bool enable) {
    if (!panelButtonsShown_) return;
    for (int id : kPanelButtons) controls_.Button(id)->setEnabled(enable);
}

}  // namespace app
