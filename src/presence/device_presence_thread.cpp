/*
 * Runs a thread that re-arms a change notification on the watched driver key on every pass, reads
 * its "Count" value and moves the session's shared presence state between watching, removed,
 * stopping and off. StartWatch, Stop and the thread talk only through that state, the two
 * manual-reset events notify_ and stop_, and the running_ flag that tells Stop when the thread may
 * be joined. A zero count while watching runs OnRemoved and switches to a finite wait. A non-zero
 * count while removed runs OnReload and goes back to an unbounded wait. A count still at zero
 * after that wait ends the loop with the removal message.
 */
#include "presence/device_presence_thread.h"

#include <chrono>

#include "link/port_discovery.h"
#include "log/debug_log.h"
#include "platform/thread_name.h"
#include "presence/presence_state.h"
#include "session/modem_session.h"
#include "status/main_window_ids.h"

namespace presence {

namespace reg = platform::reg;

namespace {

constexpr const char* kRemovedMessage =
    "모뎀이 제거되었습니다. 확인을 누르시면 프로그램은 자동 종료하게 됩니다.\n모뎀을 연결 후 "
    "프로그램을 실행 해 주시기 바랍니다.";
constexpr const char* kBoxTitle = "Zanto";
constexpr int kTimerRestore = 109;
constexpr int kTimerQuit = 112;
constexpr int kTimerDropUsimRows = 299;
constexpr uint32_t kRestoreDelayMs = 500;
constexpr uint32_t kQuitDelayMs = 200;
constexpr uint32_t kDropUsimRowsDelayMs = 200;
constexpr uint32_t kDialUpRestartDelayMs = 1000;
// The link-failure kind that makes a stopping worker say "trying again".
constexpr int kLinkFailureRemoved = 2;
// 0x5F9 code 6: the window is told of the reload (it does nothing with it).
constexpr uint64_t kMainRequestReload = 6;
constexpr auto kStopPollInterval = std::chrono::milliseconds(5);

}  // namespace

// Any index outside 0 to kDriverServiceCount-1 gives an empty name, which StartWatch takes to mean
// that nothing is watched.
std::string WatchedKeyOf(int driverServiceIndex) {
    if (driverServiceIndex < 0 || driverServiceIndex >= zlink::kDriverServiceCount) return {};
    return zlink::kDriverServiceKeys[driverServiceIndex];
}

DevicePresenceThread::DevicePresenceThread(PresenceEnvironment env) : env_(env) {}

DevicePresenceThread::~DevicePresenceThread() {
    Stop();
}

bool DevicePresenceThread::StartWatch(StartReason reason) {
    modem::ModemState& state = env_.session.State();
    std::lock_guard lock(threadMutex_);
    // A watch that ended by itself (or one still running after a resume)
    // makes way for the new one.
    if (thread_.joinable()) {
        // Only a thread that is still running needs a stop request. The stopping state is stored
        // before the events are set, so StopRequested is already true when the thread wakes.
        if (running_.load()) {
            state.presenceState.store(kPresenceStopping);
            stop_.Set();
            notify_.Set();
        }
        thread_.join();
    }
    // An empty key leaves presence Off and starts no thread.
    const std::string watchedKey = WatchedKeyOf(state.driverServiceIndex.load());
    if (watchedKey.empty()) {
        state.presenceState.store(kPresenceOff);
        DebugLog(LEVEL_NOTI, reason == StartReason::ProgramStart
                                 ? "not use notify change registry key "
                                 : "not use notify change registry key");
        return false;
    }
    DebugLog(LEVEL_NOTI, reason == StartReason::ProgramStart
                             ? "Driver Event Program First Start "
                             : " PBT_APMRESUMESUSPEND Thread Restart ");
    // Both events are manual-reset, so a set left over from the previous thread's stop must be
    // cleared before the new thread waits on them.
    notify_.Reset();
    stop_.Reset();
    // The state is Watching before the thread exists, so a Stop that comes at once still sees it
    // and signals notify_.
    state.presenceState.store(kPresenceWatching);
    running_.store(true);
    thread_ = std::thread([this, watchedKey] { Run(watchedKey); });
    return true;
}

void DevicePresenceThread::Stop() {
    modem::ModemState& state = env_.session.State();
    const int presence = state.presenceState.load();
    if (presence == kPresenceWatching || presence == kPresenceRemoved) {
        state.presenceState.store(kPresenceStopping);
        // Set rather than pulsed: a thread busy with a removal sees it at
        // its next wait instead of missing it.
        notify_.Set();
    }
    // stop_ cuts short any Pause, and the pulse wakes the waits inside OnRemoved that use
    // deviceRemoval.
    stop_.Set();
    state.deviceRemoval.Pulse();
    // The thread may wait for the view (the removal message) meanwhile.
    while (running_.load()) {
        env_.session.Indicators().DispatchOnePendingMessage();
        std::this_thread::sleep_for(kStopPollInterval);
    }
    // The lock is taken only for the join, so StartWatch cannot join or replace thread_ at the
    // same moment.
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) thread_.join();
}

bool DevicePresenceThread::StopRequested() const {
    return env_.session.State().presenceState.load() == kPresenceStopping;
}

// Checked before and after the wait, so a stop that arrives during the wait also gives false.
bool DevicePresenceThread::Pause(uint32_t ms) {
    if (StopRequested()) return false;
    stop_.Wait(ms);
    return !StopRequested();
}

void DevicePresenceThread::End(const char* logLine) {
    DebugLog(LEVEL_NOTI, "%s", logLine);
    env_.session.State().presenceState.store(kPresenceOff);
}

void DevicePresenceThread::Run(std::string watchedKey) {
    platform::NameThisThread("zanto-presence");
    modem::ModemState& state = env_.session.State();
    DebugLog(LEVEL_NOTI, "Regrtry Name =%s ", watchedKey.c_str());
    DebugLog(LEVEL_NOTI, "NotifyChangeRegKey In Thread Start");
    // While watching, only a change wakes the thread; the finite timeout applies only after a
    // removal.
    uint32_t timeout = platform::kInfinite;
    bool removedForGood = false;
    for (;;) {
        reg::Key key;
        if (reg::OpenKey(env_.machineKey, watchedKey, reg::kNotify | reg::kQueryValue, key) !=
            reg::kSuccess) {
            End("RegOpenKeyEx Error1 ");
            break;
        }
        if (StopRequested()) {
            End("REG_NOTIFY_END  ");
            break;
        }
        notify_.Reset();
        if (reg::NotifyChangeKeyValue(
                key, reg::Subtree::WithSubtree,
                reg::kNotifyName | reg::kNotifyAttributes | reg::kNotifyLastSet,
                notify_) != reg::kSuccess) {
            End("RegNotifyChangeKeyValue Error ");
            break;
        }
        // A change made before the notification was armed (the modem pulled
        // or back while a removal or reload was handled) is not waited for.
        // A stop that came between the check above and the reset is not lost.
        if (!StopRequested() && !ChangePending(watchedKey)) notify_.Wait(timeout);
        key.Close();
        if (StopRequested()) {
            End("REG_NOTIFY_END  ");
            break;
        }

        uint32_t count = 0;
        // On a failed read, ReadCount has already logged and set presence Off.
        if (!ReadCount(watchedKey, count)) break;
        if (state.presenceState.load() == kPresenceWatching) {
            // A non-zero count while watching means the modem is still there, so any other change
            // just re-arms the watch.
            if (count != 0) continue;
            OnRemoved();
            if (StopRequested()) continue;  // ends at the top of the loop
            // From here the next wait is bounded: once removalTimeoutMs passes without the modem
            // back, the removed branch below sees a zero count and ends for good.
            timeout = env_.timings.removalTimeoutMs;
        } else {
            DebugLog(LEVEL_NOTI, "REG_NOTIFY_RELOAD  ");
            // Reached after a change or after the removal timeout. Either way, a count still at
            // zero ends the watch, even if some other change woke the thread.
            if (count == 0) {
                removedForGood = true;
                break;
            }
            timeout = platform::kInfinite;
            OnReload();
        }
    }
    // Shown while running_ is still true, so a concurrent Stop keeps dispatching and the box can
    // be served.
    if (removedForGood) ShowRemovalMessage();
    running_.store(false);
}

bool DevicePresenceThread::ChangePending(const std::string& watchedKey) const {
    reg::Key key;
    uint32_t count = 0;
    // A read failure counts as no pending change, so the thread waits and the read after the wait
    // handles it.
    if (reg::OpenKey(env_.machineKey, watchedKey, reg::kQueryValue, key) != reg::kSuccess ||
        reg::QueryDword(key, "Count", count) != reg::kSuccess)
        return false;  // the read after the wait reports it
    const int presence = env_.session.State().presenceState.load();
    return (presence == kPresenceWatching && count == 0) ||
           (presence == kPresenceRemoved && count != 0);
}

bool DevicePresenceThread::ReadCount(const std::string& watchedKey, uint32_t& count) {
    reg::Key key;
    if (reg::OpenKey(env_.machineKey, watchedKey, reg::kQueryValue, key) != reg::kSuccess) {
        End("RegOpenKey Error 2 ");
        return false;
    }
    if (reg::QueryDword(key, "Count", count) != reg::kSuccess) {
        End("RegQueryValueEx error");
        return false;
    }
    return true;
}

void DevicePresenceThread::OnRemoved() {
    session::ModemSession& session = env_.session;
    modem::ModemState& state = session.State();
    modem::MainView& view = session.Indicators();
    DebugLog(LEVEL_NOTI, "REG_NOTIFY_ING Start ");
    // Removed is stored first, so the next pass takes the reload branch and ChangePending waits
    // for a non-zero count.
    state.presenceState.store(kPresenceRemoved);
    state.linkFailureCode.store(kLinkFailureRemoved);
    // Posted at the head so the worker handles the removal before any queued work.
    session.Worker().PostDmWork(modem::DM_DEVICE_NULL, modem::QueueEnd::Head);

    // The window comes up, without a modem.
    if (env_.window.IsMinimisedToTray()) view.StartTimer(kTimerRestore, kRestoreDelayMs);
    view.ShowControl(app::ctl::kInfoLine, modem::Visibility::Hidden);
    view.DialUpLine("");
    view.ClosePanels();
    view.EnableButton(app::ctl::kClose, modem::Enable::On);
    for (int id :
         {app::ctl::kMinimise, app::ctl::kConnect, app::ctl::kDisconnect, app::ctl::kMessaging,
          app::ctl::kDialPad, app::ctl::kSettings, app::ctl::kPhoneBook})
        view.EnableButton(id, modem::Enable::Off);
    view.ShowIndicator(app::ctl::kSignal, 153);
    view.ShowIndicator(app::ctl::kCall, 129);
    view.ShowIndicator(app::ctl::kMessage, 0);
    view.ShowIndicator(app::ctl::kCharge, 0);
    view.ShowIndicator(app::ctl::kNetworkMode, 4);
    if (!Pause(env_.timings.removalSettleMs)) return;

    // A box waiting for the modem (the PIN dialog) is cancelled first: the
    // worker behind it cannot stop before it has closed.
    if (env_.window.ModalBoxOpen()) {
        env_.window.CancelModalBox();
        while (env_.window.ModalBoxOpen() && !StopRequested())
            state.deviceRemoval.Wait(env_.timings.modalBoxStepMs);
    }
    // Each stop loop is bounded by stopPasses times stopPassMs. It waits on deviceRemoval, so a
    // pulse from Stop ends the wait early.
    for (int pass = 0; pass < env_.timings.stopPasses && !StopRequested(); ++pass) {
        if (state.dmWork.load() == modem::DM_STOPPED) break;
        state.deviceRemoval.Wait(env_.timings.stopPassMs);
    }
    dialup::DialUpThread& dialUp = session.DialUp();
    for (int pass = 0; pass < env_.timings.stopPasses && !StopRequested(); ++pass) {
        const int ras = state.rasState.load();
        if (ras == dialup::kRasEnded || !dialUp.Running()) break;
        // The end request is re-posted at the head on each pass until the state shows kRasEnd.
        if (ras != dialup::kRasEnd)
            dialUp.Requests().PostRasRequest(dialup::kRasEnd, dialup::QueueEnd::Head);
        state.deviceRemoval.Wait(env_.timings.stopPassMs);
    }
    view.EnableButton(app::ctl::kClose, modem::Enable::On);
}

void DevicePresenceThread::OnReload() {
    session::ModemSession& session = env_.session;
    modem::MainView& view = session.Indicators();
    DebugLog(LEVEL_NOTI, "=====> Driver Reload ");
    view.EnableButton(app::ctl::kMinimise, modem::Enable::On);
    // The info line hidden at the removal carries the clock line again.
    view.ShowControl(app::ctl::kInfoLine, modem::Visibility::Shown);
    // Watching again before the restart, so a later zero count is treated as a new removal.
    session.State().presenceState.store(kPresenceWatching);
    view.SendToMainWindow(modem::kMsgMainRequest, kMainRequestReload, 0);
    view.StartTimer(kTimerDropUsimRows, kDropUsimRowsDelayMs);
    view.StopTimer(modem::kTimerClock);
    view.StartTimer(modem::kTimerDialUpRestart, kDialUpRestartDelayMs);
    if (!Pause(env_.timings.reloadSettleMs)) return;
    for (int id : {app::ctl::kConnect, app::ctl::kDisconnect, app::ctl::kMessaging,
                   app::ctl::kDialPad, app::ctl::kSettings})
        view.EnableButton(id, modem::Enable::Off);
    // Members are reset before the worker restarts. A failed restart gets one retry after
    // restartRetryMs, and the retry's result is not checked.
    session.InitMember();
    if (!session.Worker().UserDmRestart()) {
        if (!Pause(env_.timings.restartRetryMs)) return;
        session.Worker().UserDmRestart();
    }
}

void DevicePresenceThread::ShowRemovalMessage() {
    modem::MainView& view = env_.session.Indicators();
    // Off is stored before the box, so StopRequested is false from here on.
    env_.session.State().presenceState.store(kPresenceOff);
    view.MessageBox(kRemovedMessage, kBoxTitle, platform::MessageIcon::Information,
                    platform::MessageButtons::Ok);
    view.StartTimer(kTimerQuit, kQuitDelayMs);
}

}  // namespace presence
