// The timers of the main window, kept by number as the engine names them.
// One-shot timers stop themselves before they act.
#include <QTimer>

#include "status/clock_line.h"
#include "status/indicator_codes.h"
#include "gui/main_window/main_window.h"
#include "session/usim_mirror_rows.h"
#include "log/debug_log.h"
#include "ui/hover_button.h"

namespace app {

namespace {

constexpr const char* kReconnectingText = "\n\n새로 연결 하는 중입니다.";
constexpr const char* kResetModemAdvice =
    "모뎀과의 통신에 \n알 수 없는 문제가 발생\n모뎀을 리셋 시켜주시기 바랍니다.";
// Automatic restarts after a worker failure, per program run.
constexpr int kMaxReconnects = 2;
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
            indicators_.ShowIndicator(ctl::kStatusTextIndicator, kStatusBanner);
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
            worker_->PostDmWork(modem::DM_SIM_REAL, modem::QueueEnd::Head);
            break;
        case timer::kDropUsimRows:
            DropUsimRows("SMS DB Sim Record Delete", "PBOOK DB Sim Record Delete");
            break;
        case timer::kClock:
            OnClockTimer();
            break;
        case timer::kDialUpRestart:
            // The dial-up thread this restarts arrives with the dial-up client.
        default:
            DebugLog(LEVEL_DM, "timer %d: nothing to do", timerId);
            break;
    }
}

void CCorbelDlg::OnReconnectTimer() {
    // A hand-over still waiting for the old worker returns first (it sees
    // the worker stopped); a worker started meanwhile needs no restart, and
    // restarting over it would wait for a thread that does not end.
    if (buttonBusy_) {
        StartTimer(timer::kReconnect, kReconnectRetryMs);
        return;
    }
    if (!modem::IsStoppedOrEnding(state_.dmWork.load())) return;
    SetStatusText(QString::fromUtf8(kReconnectingText));
    const int attempts = state_.reconnectCount.load();
    if (attempts < kMaxReconnects) {
        InitMember();
        worker_->UserDmRestart();
    }
    state_.reconnectCount.store(attempts + 1);
    if (attempts + 1 >= kMaxReconnects) {
        SetStatusText(QString::fromUtf8(kResetModemAdvice));
        EnableButton(ctl::kSettings, true);
    }
}

void CCorbelDlg::OnClockTimer() {
    std::tm shown{};
    state_.UpdateRecords([&shown](modem::ModemRecords& records) {
        records.clockBase = AdvanceOneSecond(records.clockBase);
        shown = records.clockBase;
    });
    if (!ClockMayWriteInfoLine(state_.dmWork.load(), InfoLineText().toStdString())) return;
    // While a call lasts the line shows its duration instead.
    if (TimerActive(timer::kCallDuration)) return;
    // Through the worker, which keeps the line that its progress marks are
    // appended to.
    worker_->SetInfoLine(ClockLineText(shown));
}

void CCorbelDlg::OnCallDurationTimer() {
    // Through the worker, like the clock line.
    worker_->SetInfoLine(statusDisplay_.CallDuration().Tick());
}

}  // namespace app
