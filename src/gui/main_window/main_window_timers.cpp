// The timers of the main window, kept by number as the engine names them.
// One-shot timers stop themselves before they act.
#include <QTimer>

#include "gui/main_window/main_window.h"
#include "log/debug_log.h"
#include "session/usim_mirror_rows.h"
#include "status/clock_line.h"
#include "status/indicator_codes.h"
#include "ui/hover_button.h"

namespace app {

namespace {

constexpr uint32_t kReconnectRetryMs = 300;

}  // namespace

void CCorbelDlg::StartTimer(int timerId, uint32_t periodMs) {
    if (destroying_) return;
    QTimer*& timer = timers_[timerId];
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("timer%1").arg(timerId));
        connect(timer, &QTimer::timeout, this, [this, timerId] { OnTimer(timerId); });
    }
    // Starting a running timer starts its period again.
    timer->start(static_cast<int>(periodMs));
}

void CCorbelDlg::StopTimer(int timerId) {
    auto it = timers_.find(timerId);
    if (it != timers_.end()) it->second->stop();
}

bool CCorbelDlg::TimerActive(int timerId) const {
    auto it = timers_.find(timerId);
    return it != timers_.end() && it->second->isActive();
}

void CCorbelDlg::OnTimer(int timerId) {
    // Only the clock and the call duration repeat; every other timer is a
    // one-shot.
    if (timerId != timer::kClock && timerId != timer::kCallDuration) StopTimer(timerId);
    if (Closing()) return;
    switch (timerId) {
        case timer::kBanner:
            session_->Indicators().ShowIndicator(ctl::kStatusTextIndicator, kStatusBanner);
            break;
        case timer::kCallDuration:
            OnCallDurationTimer();
            break;
        case timer::kReconnect:
            OnReconnectTimer();
            break;
        case timer::kRestore:
            RestoreFromTray();
            break;
        case timer::kQuit:
            // The modem is off or gone: the window ends without the exit
            // sequence's refusals; its destruction stops the threads.
            done(QDialog::Accepted);
            break;
        case timer::kExit:
            ExitSequence();
            break;
        case timer::kSimReal:
            session_->Worker().PostDmWork(modem::DM_SIM_REAL, modem::QueueEnd::Head);
            break;
        case timer::kDropUsimRows:
            session_->DropUsimMirrors("SMS DB Sim Record Delete", "PBOOK DB Sim Record Delete");
            break;
        case timer::kClock:
            OnClockTimer();
            break;
        case timer::kDialUpRestart:
            OnDialUpRestartTimer();
            break;
        default:
            DebugLog(LEVEL_DM, "timer %d: nothing to do", timerId);
            break;
    }
}

void CCorbelDlg::OnReconnectTimer() {
    // A hand-over still waiting for the old worker returns first (it sees
    // the worker stopped).
    if (buttonBusy_) {
        StartTimer(timer::kReconnect, kReconnectRetryMs);
        return;
    }
    session_->RestartAfterFailure();
}

void CCorbelDlg::OnClockTimer() {
    std::tm shown{};
    session_->State().UpdateRecords([&shown](modem::ModemRecords& records) {
        records.clockBase = AdvanceOneSecond(records.clockBase);
        shown = records.clockBase;
    });
    if (!ClockMayWriteInfoLine(session_->State().dmWork.load(), InfoLineText().toStdString()))
        return;
    // While a call lasts the line shows its duration instead.
    if (TimerActive(timer::kCallDuration)) return;
    // Through the worker, which keeps the line that its progress marks are
    // appended to.
    session_->Worker().SetInfoLine(ClockLineText(shown));
}

void CCorbelDlg::OnDialUpRestartTimer() {
    // After a driver reload: the dial-up thread ends (hanging up what it
    // owns) and an idle one starts.
    SetWaitCursor(true);
    session_->RestartDialUp();
    SetWaitCursor(false);
}

void CCorbelDlg::OnCallDurationTimer() {
    session_->TickCallDuration();
}

}  // namespace app
