/*
 * Carries out the suspend and resume events on a modem session. Each event first claims its own
 * mark in the shared ModemState, so a repeated event returns Ignored until the worker's restart
 * clears the marks. OnSuspend puts the stand-by power-off at the head of the worker's queue and
 * gives the worker time to take it before the window's exit sequence runs. OnResume waits,
 * re-initialises the session, restarts the presence watch (or records it as off), restarts the
 * dial-up and the worker, and brings the window back.
 */
#include "presence/power_events.h"

#include "log/debug_log.h"
#include "presence/device_presence_thread.h"
#include "session/modem_session.h"
#include "status/main_window_ids.h"

namespace presence {

PowerEvents::PowerEvents(session::ModemSession& session, PresenceWindow& window,
                         DevicePresenceThread* presence, PresenceTimings timings)
    : session_(session), window_(window), presence_(presence), timings_(timings) {}

PowerOutcome PowerEvents::OnSuspend() {
    modem::ModemState& state = session_.State();
    // exchange returns the old value: the first caller sees false and goes on, while any later
    // caller sees true and leaves.
    if (state.suspendHandled.exchange(true)) return PowerOutcome::Ignored;
    DebugLog(LEVEL_NOTI, "PBT_APMSUSPEND");
    window_.MinimiseToTray();
    modem::MainView& view = session_.Indicators();
    view.SetCursor(modem::Cursor::Wait);
    modem::CommandWorker& worker = session_.Worker();
    worker.PostDmWork(modem::DM_SET_POWER_OFF_STANDBY, modem::QueueEnd::Head);
    // The exit puts its end request at the head too: let the worker take the
    // power-off first, or the modem would never be switched off.
    for (uint32_t waited = 0; waited < timings_.powerOffTakeMs && worker.WorkerRunning() &&
                              worker.IsDmWorkQueued(modem::DM_SET_POWER_OFF_STANDBY);
         waited += timings_.powerOffPollMs)
        session_.Clock().Sleep(timings_.powerOffPollMs);
    // Reached once the power-off has left the queue, the worker has stopped, or powerOffTakeMs has
    // passed; with the defaults, after at most 60 sleeps of 50 ms.
    window_.ExitSequence();
    view.SetCursor(modem::Cursor::Normal);
    return PowerOutcome::Handled;
}

PowerOutcome PowerEvents::OnResume() {
    modem::ModemState& state = session_.State();
    if (state.resumeHandled.exchange(true)) return PowerOutcome::Ignored;
    DebugLog(LEVEL_NOTI, "PBT_APMRESUMESUSPEND");
    // Slept on the session's clock, so timings can shorten the 5200 ms default.
    session_.Clock().Sleep(timings_.resumeSettleMs);
    session_.InitMember();
    modem::MainView& view = session_.Indicators();
    view.DialUpLine("");
    view.ShowIndicator(app::ctl::kCall, 129);

    if (presence_) {
        presence_->StartWatch(StartReason::Resume);
    } else {
        // Without a presence watch the state is set to kPresenceOff.
        state.presenceState.store(0);
        DebugLog(LEVEL_NOTI, "not use notify change registry key");
    }

    // A new dial-up client and thread.
    if (session_.RestartDialUp())
        DebugLog(LEVEL_RAS, "Ras Restart Inst ");
    else
        DebugLog(LEVEL_RAS, "Ras already Inst Ras userinitinstance() error");

    // Clears both marks again.
    session_.Worker().UserDmRestart();
    window_.Repaint();
    window_.RestoreFromTray();
    return PowerOutcome::Handled;
}

}  // namespace presence
