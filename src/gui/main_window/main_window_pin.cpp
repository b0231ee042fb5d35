// The main window's part of the PIN flow: the modal-box slot the PIN dialog
// sits in, and the unblock loop the settings window asks for (0x5FD) once a
// PIN operation has left the USIM blocked.
#include <QThread>

#include "gui/main_window/main_window.h"
#include "log/debug_log.h"
#include "modem/d2_packets.h"
#include "modem/sim_texts.h"
#include "modem/work_ids.h"
#include "settings/settings_file.h"
#include "startup/application.h"

namespace app {

namespace {

constexpr uint32_t kBetweenUnblockAttemptsMs = 300;

}  // namespace

void CCorbelDlg::CancelModalBox() {
    // The slot is read on the window's thread only; from another thread the
    // cancel is handed over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (modalBox_) modalBox_->reject();
        },
        Qt::AutoConnection);
}

void CCorbelDlg::OnPukDlgShow() {
    DebugLog(LEVEL_DM, "OnPukDlgShow ");
    // A second request while the loop asks (a double post) adds nothing.
    if (unblockLoopRunning_) return;
    unblockLoopRunning_ = true;
    StopTimer(timer::kSimReal);
    while (session_->Worker().LinkOpen() && !Closing()) {
        // Refreshes the attempts left ("chv1_cnt").
        if (session_->Worker().SubDmFunction(modem::DM_SIM_STATUS, 0, modem::FromWorker::No) !=
            modem::DM_SIM_STATUS)
            DebugLog(LEVEL_ERR, "DM_SIM_STATUS ERROR ");
        const int attemptsLeft = settings::Read(settings::kUnblockAttempts);

        modem::EnteredCodes codes;
        session_->State().modalMarker.store(modem::ModalMarker::PinDialog);
        const modem::PinDialogResult answer =
            RunPinDialog(modem::PinDialogMode::Puk, attemptsLeft, codes);
        session_->State().modalMarker.store(modem::ModalMarker::None);
        if (answer != modem::PinDialogResult::Entered) {
            session_->State().codes.Clear();
            ExitSequence();
            break;
        }
        session_->State().codes.Store(codes);
        codes.Wipe();

        if (session_->Worker().SubDmFunction(modem::DM_SIM_STATUS, 0, modem::FromWorker::No) !=
            modem::DM_SIM_STATUS)
            DebugLog(LEVEL_ERR, " SubDmFunction DM_SIM_STATUS ERROR ");
        const uint16_t result = session_->Worker().SubDmFunction(
            modem::DM_SIM_VERIFY, modem::d2::kUnblockPin, modem::FromWorker::No);
        if (result == modem::SUB_PIN_BLOCKED_OR_UNBLOCKED) {
            windowView_.MessageBox(modem::simtext::kUnblockDoneRestart, kProductName,
                                   platform::MessageIcon::Information,
                                   platform::MessageButtons::Ok);
            // The running worker resets the modem and parks behind the
            // reset. The modem then leaves the bus and comes back, and its
            // return starts a fresh worker, which begins with DM_GET_ETC.
            // Restarting the worker here would wait for a worker that is
            // still running, and the queue refuses DM_GET_ETC.
            session_->Worker().PostDmWork(modem::DM_SET_POWER_RESET, modem::QueueEnd::Head);
            break;
        }
        QThread::msleep(kBetweenUnblockAttemptsMs);
        if (attemptsLeft == 0) break;
    }
    session_->State().codes.Clear();
    unblockLoopRunning_ = false;
}

}  // namespace app
