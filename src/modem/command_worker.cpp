/*
 * Runs the modem command worker. UserDmRestart opens the diagnostic link and, when threaded,
 * starts a thread that sleeps kPacingMs before each Step until Step returns false. Step zeroes the
 * reply buffer and runs the item named by the shared DMWork value; RunItem handles the four
 * control items itself and looks up the rest. ChooseNext then picks the next item: end and
 * device-null requests first, then the queue head, else a status poll or a submission-result
 * check. CountExchange tracks consecutive failures, and at kMaxComErrors the fatal path stops the
 * worker and starts the reconnect timer. GUI-thread operations such as StopDmWorker, PauseForUser
 * and SubDmFunction work with the worker only through DMWork, the queue and atomics, and dispatch
 * window messages while they wait.
 */
#include "modem/command_worker.h"

#include <cstdlib>

#include "log/debug_log.h"
#include "modem/key_packets.h"
#include "modem/message_store_commands.h"
#include "modem/port_search.h"
#include "modem/work_items.h"
#include "platform/thread_name.h"
#include "settings/settings_file.h"

namespace modem {

namespace {

constexpr const char* kBoxTitle = "Zanto";
constexpr const char* kLinkNotNormal =
    "\n모뎀과의 연결이 정상적이지 않습니다.\n\n기다리신 후 동작하지 않을 때에는\n프로그램을 종료 "
    "후\n새로 실행 시켜 주십시요.";
constexpr const char* kReconnecting = "\n\n모뎀과 연결을 새로 시도 합니다.\n잠시만 기다리십시요.";
constexpr const char* kInternalCommandFailed =
    "내부 명령이 정상적으로\n동작하지 않았습니다.[%d]\n모뎀을 새로 시작 후\n프로그램을 실행시켜 "
    "주십시요.";
constexpr size_t kInfoLineLimit = 50;

}  // namespace

CommandWorker::CommandWorker(WorkerEnvironment env) : env_(env) {}

// A running worker is first asked to end and waited for, then joined; the port is released last. A
// second release leaves the link alone because the link is closed only while it is open.
CommandWorker::~CommandWorker() {
    if (running_.load()) StopDmWorker();
    JoinWorker();
    ReleasePortAndPacing();
}

bool CommandWorker::UserDmRestart() {
    DebugLog(LEVEL_DM, "UserDmRestart");
    JoinWorker();  // a worker that ended on its own is gone by now
    ModemState& state = env_.state;
    state.showNetworkName.store(settings::Read(settings::kShowNetworkName) != 0);

    // With code 0, ShowLinkFailure shows no text until a later failure sets code 2 or 4.
    state.linkFailureCode.store(0);
    // A new worker reads the phone book and sets the message centre again.
    state.modemInitFlags.store(0);
    // Every start of the worker lets the next suspend and resume be acted on.
    state.suspendHandled.store(false);
    state.resumeHandled.store(false);
    int serviceIndex = state.driverServiceIndex.load();
    linkSettings_.portNumber = zlink::FindDiagPort(env_.boxes, serviceIndex);
    state.driverServiceIndex.store(serviceIndex);
    env_.view.ClosePanels();
    env_.view.StopTimer(kTimerClock);
    env_.view.StopTimer(kTimerSimReal);

    linkSettings_.eventCharacter = 0x7E;
    // atoi yields 0 for a missing or non-numeric baud-rate setting.
    linkSettings_.baudRate = std::atoi(settings::Read(settings::kBaudRate).c_str());

    if (indicatorReset_) indicatorReset_();
    env_.view.ShowIndicator(kIndicatorBattery, 0);
    env_.view.ShowIndicator(kIndicatorNetworkMode, 4);
    state.UpdateRecords([](ModemRecords& r) { r.providerName.clear(); });
    settings::Write(settings::kUserFlag, "0");
    DialPad().ResetForNewWorker();

    // If the port does not open, no worker starts: the status text and no-modem indicators are
    // shown, only the settings button is enabled, and false lets a full RestartDmWorker try once
    // more.
    const bool opened = env_.link.Open(linkSettings_);
    DebugLog(LEVEL_ST, "ComPort Open");
    if (!opened) {
        env_.view.StatusText(kLinkNotNormal);
        ShowNoModemIndicators(0);
        env_.view.ShowIndicator(kIndicatorCharge, 0);
        env_.view.EnableButton(kButtonSettings, Enable::On);
        return false;
    }

    // DMWork is set before the thread starts, so the first Step runs DM_GET_ETC.
    SetDmWork(DM_GET_ETC);
    {
        // pacingCreated_ is guarded by the same mutex that ReleasePortAndPacing takes.
        std::lock_guard lock(releaseMutex_);
        pacingCreated_ = true;
    }
    // RunEndWork treats 255 like no call, so no end key is sent unless the two-call window is
    // open.
    state.storedCallState.store(255);
    // A fresh WorkerLocal clears the error count, counters and reply buffer left by any earlier
    // worker.
    local_ = WorkerLocal{};
    endNow_.store(false);
    // In Manual mode no thread is made and running_ stays false, so StopDmWorker does not wait for
    // DM_STOPPED.
    if (env_.threading == Threading::Threaded) {
        running_.store(true);
        thread_ = std::thread([this] { ThreadMain(); });
    }
    return true;
}

void CommandWorker::ThreadMain() {
    // Set by the thread itself: thread_ is assigned on the starting thread
    // only after this thread may already run.
    workerThreadId_.store(std::this_thread::get_id());
    platform::NameThisThread("zanto-worker");
    for (;;) {
        // The sleep comes before each Step, so even the first item runs one pacing period after
        // the start.
        env_.clock.Sleep(kPacingMs);
        if (!Step()) break;
    }
    // The id and running_ are cleared before deviceRemoval is pulsed, so whatever it wakes already
    // sees no running worker.
    workerThreadId_.store(std::thread::id{});
    running_.store(false);
    env_.state.deviceRemoval.Pulse();
}

bool CommandWorker::Step() {
    // A short reply therefore leaves the remaining bytes 0 for the item that reads it.
    local_.reply.fill(0);
    local_.replyLength = 0;
    env_.state.engineeringViewShown.store(false);
    RunItem(DmWork());
    // endNow_ is set by DM_END_WORK, DM_DEVICE_NULL or EndThreadNow; the round then ends the
    // thread without choosing another item.
    if (endNow_.load()) return false;
    return ChooseNext();
}

void CommandWorker::RunItem(uint16_t work) {
    switch (work) {
        // DM_WAIT_WORK at the head is what ChooseNext takes next, and with the queue empty it
        // stays there, so the worker idles; PauseForUser waits for exactly this.
        case DM_STOP_WORK:
            DebugLog(LEVEL_DM, "main DM_STOP_WORK ....");
            queue_.Push(DM_WAIT_WORK, QueueEnd::Head);
            return;
        case DM_WAIT_WORK:
            DebugLog(LEVEL_DM, "main DM_WAIT_WORK ....");
            return;
        case DM_END_WORK:
            RunEndWork();
            return;
        case DM_DEVICE_NULL:
            RunDeviceNull();
            return;
        default:
            break;
    }
    // An unknown code sets the error count to its maximum, so ChooseNext takes the fatal path at
    // once.
    WorkItemFn item = FindWorkItem(work);
    if (!item) {
        DebugLog(LEVEL_ERR, "main no work item for 0x%04X", work);
        local_.comErrorCount = kMaxComErrors;
        return;
    }
    item(*this);
}

void CommandWorker::RunEndWork() {
    DebugLog(LEVEL_DM, "main DM_END_WORK ....");
    const int callState = env_.state.storedCallState.load();
    // The end key is sent only when a call looks active (stored state above 1 and not 255) or the
    // two-call window is open. It is tried up to kMaxComErrors times and stops at the first
    // success.
    if ((callState > 1 && callState != 255) || env_.state.twoCallWindowOpen.load()) {
        const keypad::KeyPressRequest endKey = keypad::MakeKeyPressRequest(keypad::kKeyEnd);
        for (int attempt = 0; attempt < kMaxComErrors; ++attempt) {
            uint8_t reply[kReplyBufferSize];
            size_t length = 0;
            uint8_t result =
                Exchange(keypad::PacketBytes(endKey), sizeof endKey, reply, sizeof reply, length);
            CountExchange(result);
            if (result == 0) {
                DebugLog(LEVEL_ERR, "DM END WORK In Key End  Send ");
                break;
            }
        }
    }
    SetDmWork(DM_STOPPED);
    DebugLog(LEVEL_ST, "DM Thread Close (End Work)  ");
    // The end key has ended any call: its duration line stops with it.
    env_.view.StopTimer(kTimerCallDuration);
    env_.view.StopTimer(kTimerCallEnd);
    // DMWork is already DM_STOPPED for StopDmWorker's wait loop; endNow_ makes Step return false
    // and end the thread.
    endNow_.store(true);
}

// StopDmWorker runs here on the worker itself, so it skips the wait and releases the port.
// ShowLinkFailure(0) shows the reconnect text only when linkFailureCode is 2.
void CommandWorker::RunDeviceNull() {
    DebugLog(LEVEL_DM, "main DM_DEVICE_NULL ....");
    env_.view.StopTimer(kTimerCallDuration);
    env_.view.StopTimer(kTimerCallKeys);
    env_.view.StopTimer(kTimerCallEnd);
    SetDmWork(DM_STOPPED);
    StopDmWorker();
    DebugLog(LEVEL_ST, "DM Thread Close (Device Null)  ");
    ShowLinkFailure(0);
    endNow_.store(true);
}

bool CommandWorker::ChooseNext() {
    // The item that failed last is still in DMWork and is named in the failure text.
    if (local_.comErrorCount >= kMaxComErrors) {
        FatalPath(DmWork());
        return false;
    }
    // End and device-null requests are found anywhere in the queue, so they take priority over
    // work ahead of them; they are not taken off the queue here.
    if (queue_.Contains(DM_END_WORK)) {
        SetDmWork(DM_END_WORK);
    } else if (queue_.Contains(DM_DEVICE_NULL)) {
        SetDmWork(DM_DEVICE_NULL);
    } else if (local_.comErrorCount > 0) {
        DebugLog(LEVEL_ERR, "Com Error Count=%d, DMWork=0x%08X  ", local_.comErrorCount,
                 static_cast<unsigned>(DmWork()));
    } else if (auto next = queue_.TakeHead()) {
        SetDmWork(*next);
    } else if (DmWork() != DM_WAIT_WORK) {
        // A submission waiting for its result is asked in place of a
        // status poll, once a period.
        SetDmWork(SubmissionResultDue(*this) ? DM_SMS_INSPECTED : DM_STATUS);
    }
    // Every branch but the fatal one keeps the thread running. A DM_WAIT_WORK with an empty queue
    // is left in place.
    return true;
}

void CommandWorker::FatalPath(uint16_t failingWork) {
    DebugLog(LEVEL_ERR, "Com ERROR MAX Retry Work=0x%08X", static_cast<unsigned>(failingWork));
    ShowNoModemIndicators(1);
    env_.view.ShowControl(kProgressBar, Visibility::Hidden);
    env_.view.SetProgress(0);
    env_.view.StopTimer(kTimerCallDuration);
    env_.view.StopTimer(kTimerCallKeys);
    env_.view.StopTimer(kTimerCallEnd);
    SetDmWork(DM_STOPPED);
    // Set before ShowLinkFailure, which reads this code to choose the internal-command text with
    // the failing work code.
    env_.state.linkFailureCode.store(4);
    StopDmWorker();
    ShowLinkFailure(failingWork);
    DebugLog(LEVEL_ERR, "DM Thread Close (Max Com Error)  ");
    env_.view.StartTimer(kTimerReconnect, 10);
}

// Only the battery code varies: 0 after a failed open, 1 on the fatal path.
void CommandWorker::ShowNoModemIndicators(int batteryCode) {
    env_.view.ShowIndicator(kIndicatorBattery, batteryCode);
    env_.view.ShowIndicator(kIndicatorSignal, 0x99);
    env_.view.ShowIndicator(kIndicatorService, 3);
    env_.view.ShowIndicator(kIndicatorMessage, 0);
    env_.view.ShowIndicator(kIconConnection, 2);
    env_.view.ShowIndicator(kIconNetwork, 1);
    env_.view.ShowIndicator(kIndicatorFixed, 128);
}

// Only codes 2 and 4 show text. value is used only by code 4, and snprintf truncates the text to
// the 256-byte buffer.
void CommandWorker::ShowLinkFailure(int value) {
    switch (env_.state.linkFailureCode.load()) {
        case 2:
            env_.view.StatusText(kReconnecting);
            break;
        case 4: {
            char text[256];
            std::snprintf(text, sizeof text, kInternalCommandFailed, value);
            env_.view.StatusText(text);
            break;
        }
        default:
            break;
    }
}

void CommandWorker::StopDmWorker() {
    env_.state.engineeringViewShown.store(false);
    const uint16_t work = DmWork();
    // ChooseNext finds DM_END_WORK on the worker's next round; a stopped or already ending worker
    // is not asked again.
    if (work != DM_STOPPED && work != DM_END_WORK) queue_.Push(DM_END_WORK, QueueEnd::Head);

    // The wait happens only on another thread with a running worker, because on the worker itself
    // DMWork could never reach DM_STOPPED. One window message is dispatched every 5 ms to keep the
    // window responsive.
    const bool onWorker = workerThreadId_.load() == std::this_thread::get_id();
    if (!onWorker && running_.load()) {
        env_.view.SetCursor(Cursor::Wait);
        while (DmWork() != DM_STOPPED) {
            env_.view.DispatchOnePendingMessage();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        env_.view.SetCursor(Cursor::Normal);
    }
    ReleasePortAndPacing();
    // A call request that never ran lets the pad take keys again.
    const bool callWasQueued = queue_.Contains(DM_VOICE_CALL);
    queue_.Clear();
    if (callWasQueued) DialPad().CallRequestDone();
    env_.view.ClosePanels();
    // A removal waiting for the worker to let go may go on.
    env_.state.deviceRemoval.Pulse();
}

void CommandWorker::ReleasePortAndPacing() {
    // The worker's own stop (device gone, fatal path) and the GUI's may meet
    // here at once; the port and the pacing are released exactly once.
    std::lock_guard lock(releaseMutex_);
    // The flag is cleared on every call, but the link is closed and the indicator set only while
    // the link is open.
    pacingCreated_ = false;
    if (env_.link.IsOpen()) {
        env_.link.Close();
        env_.view.ShowIndicator(kStatusTextIndicator, 3);
    }
}

void CommandWorker::JoinWorker() {
    // Joining from the worker thread itself would fail, so that case is skipped; a thread that was
    // never started or was already joined is not joinable.
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
}

// Only a full restart does anything beyond the cursor. It stops and joins the worker, runs
// InitMember, then tries UserDmRestart a second time if the port does not open.
void CommandWorker::RestartDmWorker(bool full) {
    env_.view.SetCursor(Cursor::Wait);
    if (full) {
        StopDmWorker();
        JoinWorker();
        env_.view.StopTimer(kTimerClock);
        if (initMember_) initMember_();
        if (!UserDmRestart()) UserDmRestart();
    }
    env_.view.SetCursor(Cursor::Normal);
}

bool CommandWorker::PostDmWork(uint16_t work, QueueEnd end) {
    // Once the worker is stopped or ending, posts are dropped but still reported as accepted. The
    // result is false only when IsAcceptedWork refuses the item, which depends on whether the dial
    // pad is open.
    if (IsStoppedOrEnding(DmWork())) return true;
    if (!IsAcceptedWork(work, env_.state.dialPadOpen.load())) return false;
    queue_.Push(work, end);
    return true;
}

void CommandWorker::RemoveDmWork(uint16_t work) {
    queue_.Remove(work);
    // Dropping a queued call lets the dial pad take keys again, as in StopDmWorker.
    if (work == DM_VOICE_CALL) DialPad().CallRequestDone();
}

// When the worker is stopped, PostDmWork drops the request, and the loop sees DM_STOPPED and
// returns false. On success the cursor stays Wait until ResumeAfterUser.
bool CommandWorker::PauseForUser() {
    PostDmWork(DM_STOP_WORK, QueueEnd::Tail);
    env_.view.SetCursor(Cursor::Wait);
    for (;;) {
        env_.clock.Sleep(kPacingMs);
        const uint16_t now = DmWork();
        if (now == DM_WAIT_WORK) return true;
        if (now == DM_STOPPED || now == DM_END_WORK) {
            env_.view.SetCursor(Cursor::Normal);
            return false;
        }
        env_.view.DispatchOnePendingMessage();
    }
}

void CommandWorker::ResumeAfterUser() {
    // ChooseNext takes queued work ahead of idling, so the status poll takes the worker out of
    // DM_WAIT_WORK.
    if (!IsStoppedOrEnding(DmWork())) PostDmWork(DM_STATUS, QueueEnd::Head);
    env_.view.SetCursor(Cursor::Normal);
}

// Unknown work returns SUB_BAD_ARGUMENT before any pause. From the GUI the worker is paused around
// the call, and the result becomes SUB_WORKER_STOPPED if it stopped meanwhile; from the worker the
// function runs directly.
uint16_t CommandWorker::SubDmFunction(uint16_t work, uint32_t argument, FromWorker fromWorker,
                                      uintptr_t data) {
    SubFunctionFn fn = FindSubFunction(work);
    if (!fn) return SUB_BAD_ARGUMENT;
    if (fromWorker == FromWorker::No && !PauseForUser()) return SUB_WORKER_STOPPED;
    DebugLog(LEVEL_DM, "sub %s", WorkName(work));
    uint16_t result = fn(*this, argument, data);
    if (fromWorker == FromWorker::No) {
        if (IsStoppedOrEnding(DmWork())) result = SUB_WORKER_STOPPED;
        ResumeAfterUser();
    }
    return result;
}

uint8_t CommandWorker::Exchange(const uint8_t* request, size_t length, uint8_t* reply,
                                size_t capacity, size_t& replyLength, uint32_t timeoutMs) {
    // Clearing the length first means a caller never sees the length of an earlier exchange.
    replyLength = 0;
    return env_.link.Transact(request, length, reply, capacity, timeoutMs, replyLength);
}

// A success resets the count, so only consecutive failures reach the fatal path: fail, fail,
// success leaves 0.
void CommandWorker::CountExchange(uint8_t result) {
    if (result == 0)
        local_.comErrorCount = 0;
    else
        ++local_.comErrorCount;
}

void CommandWorker::SetInfoLine(const std::string& text) {
    {
        std::lock_guard lock(infoLineMutex_);
        infoLine_ = text;
    }
    // The view is told outside the lock, so a slow view call does not hold infoLineMutex_.
    env_.view.InfoLine(text);
}

void CommandWorker::AppendInfoProgress() {
    std::string text;
    {
        std::lock_guard lock(infoLineMutex_);
        infoLine_ += "**";
        // For example, a 48-character line becomes 50 and stays, while a 49-character line becomes
        // 51 and is emptied.
        if (infoLine_.size() > kInfoLineLimit) infoLine_.clear();
        text = infoLine_;
    }
    env_.view.InfoLine(text);
}

platform::MessageAnswer CommandWorker::Box(const std::string& text, platform::MessageIcon icon,
                                           platform::MessageButtons buttons) {
    return env_.view.MessageBox(text, kBoxTitle, icon, buttons);
}

// Unlike DM_END_WORK, no end key is sent and the port is not closed here. Step sees endNow_ once
// the current item returns.
void CommandWorker::EndThreadNow() {
    SetDmWork(DM_STOPPED);
    endNow_.store(true);
}

}  // namespace modem
