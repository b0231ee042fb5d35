/*
 * Runs the dial-up connection as a state machine on its own thread. Each tick, Run waits, lets Act
 * handle the state in env_.state.rasState, then makes the first queued request the next state.
 * Looking watches for a connection, Connect dials through DialLoop, Status follows the statistics,
 * and Close or End hang up, record traffic, delete the entry and make a fresh client. RasDestroy
 * posts End, serves the view until the thread reports Ended, then stops and joins it. Account,
 * traffic folder, counters, client and the wait flags are shared under mutex_.
 */
#include "dialup/dial_up_thread.h"

#include "dialup/connection_text.h"
#include "log/debug_log.h"
#include "platform/thread_name.h"

namespace dialup {

namespace {

constexpr const char* kProductTitle = "Zanto";
constexpr const char* kDisconnectingText = "\n\n연결을 끊고있습니다...\n...";
// How often RasDestroy serves the view while it waits for the thread.
constexpr auto kDestroyPollInterval = std::chrono::milliseconds(5);

}  // namespace

DialUpThread::DialUpThread(DialUpEnvironment env) : env_(std::move(env)) {}

// The thread's lambda holds this, so the thread is stopped and joined before any member goes away.
DialUpThread::~DialUpThread() {
    RasDestroy();
}

// The thread reads copies through Account and Traffic, so a change takes effect at its next read.
void DialUpThread::Configure(DialUpAccount account, std::filesystem::path trafficFolder) {
    std::lock_guard lock(mutex_);
    account_ = std::move(account);
    trafficFolder_ = std::move(trafficFolder);
}

DialUpAccount DialUpThread::Account() const {
    std::lock_guard lock(mutex_);
    return account_;
}

ConnectionCounters DialUpThread::Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

// False once Run has set ended_, even before the thread object is joined.
bool DialUpThread::Running() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && !ended_;
}

std::optional<TrafficFiles> DialUpThread::Traffic() const {
    std::lock_guard lock(mutex_);
    if (trafficFolder_.empty()) return std::nullopt;
    return TrafficFiles(trafficFolder_, env_.clock);
}

// A copy: the caller keeps its client alive while Close replaces client_ with a fresh one.
std::shared_ptr<RasClient> DialUpThread::Client() const {
    std::lock_guard lock(mutex_);
    return client_;
}

void DialUpThread::SetRasState(uint8_t code) {
    env_.state.rasState.store(code);
}

// Only the dial-up bit changes, so bits that other owners hold in textOwnership stay as they are.
void DialUpThread::OwnStatusText(bool own) {
    if (own)
        env_.state.textOwnership.fetch_or(kDialUpOwnsStatusText);
    else
        env_.state.textOwnership.fetch_and(static_cast<uint8_t>(~kDialUpOwnsStatusText));
}

bool DialUpThread::Start() {
    if (Running()) return true;
    auto client = std::make_shared<RasClient>(env_.service);
    DebugLog(LEVEL_RAS, "Ras Event Start ");
    // A failed Init leaves client_ empty, which Restart reads as failure.
    if (!client->Init()) {
        DebugLog(LEVEL_RAS, "Ras userinitinstance() error ");
        std::lock_guard lock(mutex_);
        client_.reset();
        return false;
    }
    DebugLog(LEVEL_RAS, "Init Delete Dialup Entry");
    // Removes an entry left by an earlier run before any dial.
    DeleteDialUpEntry(client.get(), Account().entryName);
    env_.view.ShowControl(modem::kButtonDisconnect, modem::Visibility::Hidden);
    SetRasState(kRasLooking);
    std::lock_guard lock(mutex_);
    // A thread that ended on its own is joined before thread_ is reassigned; move-assigning to a
    // joinable std::thread calls std::terminate.
    if (thread_.joinable()) thread_.join();
    client_ = std::move(client);
    // Reset so Wait blocks for a full tick again after an earlier RasDestroy.
    stop_ = false;
    hurry_ = false;
    ended_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Fails when the ended thread left no client, as after a failed Init in Close, or when no client
// was ever made.
bool DialUpThread::Restart() {
    RasDestroy();
    if (!Client()) {
        DebugLog(LEVEL_RAS, "Ras userinitinstance() error ");
        return false;
    }
    return Start();
}

void DialUpThread::RasDestroy() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
    }
    DebugLog(LEVEL_RAS, "RasDestroy Start ");
    const int state = env_.state.rasState.load();
    // No End is posted when the thread is already ending; at the head, End goes before any queued
    // looking or status request.
    if (state != kRasEnded && state != kRasEnd) {
        env_.view.EnableButton(modem::kButtonDisconnect, modem::Enable::Off);
        requests_.PostRasRequest(kRasEnd, QueueEnd::Head);
    }
    // The end is not left to the next ticks: the thread stops waiting.
    {
        std::lock_guard lock(mutex_);
        // hurry_ stays set, so every later Wait returns at once and the thread runs its ticks back
        // to back until it ends.
        hurry_ = true;
    }
    wake_.notify_all();
    // The thread may wait for the view (a message box) while we wait for it.
    env_.view.SetCursor(modem::Cursor::Wait);
    // One view message is served every 5 ms, so a message box the thread shows in DialLoop can be
    // answered while this loop waits.
    while (Running() && env_.state.rasState.load() != kRasEnded) {
        env_.view.DispatchOnePendingMessage();
        std::this_thread::sleep_for(kDestroyPollInterval);
    }
    env_.view.SetCursor(modem::Cursor::Normal);
    // Leftover requests are cleared so a later Start begins from the looking state alone.
    requests_.RemoveRasRequests(kRasAllRequests);
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Moved out under the lock and joined outside it, because Wait in the thread needs mutex_
        // to see stop_.
        ending = std::move(thread_);
    }
    wake_.notify_all();
    if (ending.joinable()) ending.join();
    DebugLog(LEVEL_RAS, "RasDestroy End ");
    env_.state.deviceRemoval.Pulse();
}

// False only when stop_ is set; hurry_ cuts the wait short but keeps the loop going.
bool DialUpThread::Wait(uint32_t ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_ || hurry_; });
    return !stop_;
}

void DialUpThread::Run() {
    platform::NameThisThread("zanto-dialup");
    {
        // A connection that is up now is adopted below; without one, the
        // volume of a connection cut short by a crash is counted now.
        ras::ConnectionHandle handle = 0;
        if (!Client()->FindConnection(Account().entryName, handle)) {
            if (std::optional<TrafficFiles> files = Traffic()) files->RecoverProgress();
        }
    }
    while (Wait(env_.timings.tickMs)) {
        // Act returns false only from Close, on End or when a fresh client cannot be made; the
        // loop ends then.
        if (!Act(static_cast<uint8_t>(env_.state.rasState.load()))) break;
        // With an empty queue the state stays and runs again next tick.
        if (std::optional<uint8_t> next = requests_.TakeFirst()) SetRasState(*next);
    }
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    // A removal waiting for the connection to end may go on.
    env_.state.deviceRemoval.Pulse();
}

// Any other code does nothing this tick.
bool DialUpThread::Act(uint8_t state) {
    switch (state) {
        case kRasLooking:
            Looking();
            return true;
        case kRasConnect:
            Connect();
            return true;
        case kRasStatus:
            FollowStatus();
            return true;
        case kRasClose:
        case kRasEnd:
            return Close(state);
        default:
            return true;
    }
}

void DialUpThread::Looking() {
    ras::ConnectionHandle handle = 0;
    if (!Client()->FindConnection(Account().entryName, handle)) {
        // Queued again at the tail so looking repeats each tick until a connection appears or
        // another request comes first.
        requests_.PostRasRequest(kRasLooking, QueueEnd::Tail);
        return;
    }
    // Made by another program on the entry or on the modem: followed and
    // hung up as if it were ours.
    DebugLog(LEVEL_RAS, "extern connecting");
    // Queued looking requests are dropped so Connect comes next; it follows the adopted handle
    // without dialling.
    requests_.RemoveRasRequests(kRasLooking);
    requests_.PostRasRequest(kRasConnect, QueueEnd::Tail);
    Client()->Adopt(handle);
    ownsConnection_ = true;
}

void DialUpThread::Connect() {
    // Set before dialling so Close also hangs up a dial that fails part way.
    ownsConnection_ = true;
    modem::MainView& view = env_.view;
    view.ShowIndicator(modem::kIconNetwork, 0);
    view.ShowControl(modem::kButtonConnect, modem::Visibility::Hidden);
    view.EnableButton(modem::kButtonDisconnect, modem::Enable::On);
    view.ShowControl(modem::kButtonDisconnect, modem::Visibility::Shown);
    OwnStatusText(true);
    if (DialLoop()) {
        requests_.RemoveRasRequests(kRasLooking);
        requests_.PostRasRequest(kRasStatus, QueueEnd::Tail);
        statisticsHeld_ = true;
        view.StartTimer(modem::kTimerBanner, env_.timings.bannerAfterConnectMs);
    } else {
        DebugLog(LEVEL_RAS, "DialUpNetwork User Ras Thread ");
        view.EnableButton(modem::kButtonConnect, modem::Enable::On);
        // A failed or cancelled dial closes at the head, ahead of any queued request.
        requests_.PostRasRequest(kRasClose, QueueEnd::Head);
    }
    OwnStatusText(false);
    // Reset so the missing-tick count in FollowStatus starts at zero for this connection.
    missingTicks_ = 0;
}

bool DialUpThread::DialLoop() {
    const DialUpAccount account = Account();
    std::shared_ptr<RasClient> client = Client();
    // Cleared so an error from the previous dial does not end this one at once.
    dialErrors_->Clear();
    // An adopted connection is not dialled again.
    if (client->Handle() == 0) {
        const uint32_t error = client->Dial(account.entryName, dialErrors_, account.phoneNumber,
                                            account.userName, account.password, "");
        // A dial that could not even start gets no notification: its error
        // takes the notifier's way to the user.
        dialErrors_->Record(error, 0);
    }
    bool connected = false;
    for (;;) {
        // Checked on every pass, so RasDestroy or a close stops the dial within one pass.
        if (requests_.HasRasRequest(kRasEnd) || requests_.HasRasRequest(kRasClose)) return false;
        const bool final = client->GetStatusText(statusText_, connected);
        // Without an own number, the loop ends at once with the status so far.
        if (env_.state.ownNumberCount.load() == 0) return connected;
        const int service = env_.state.lastSrvStatus.load();
        if (service > 1 && service != 3) env_.view.StatusText(statusText_);
        DebugLog(LEVEL_RAS, "Dialup Msg=%s", statusText_.c_str());
        // Wait is false only on stop_, which ends the dial as failed.
        if (!Wait(env_.timings.dialPassMs)) return false;
        if (const DialError error = dialErrors_->Get(); error.error != 0) {
            std::string text;
            // The message box blocks this thread until it is answered; RasDestroy keeps serving
            // the view for that.
            client->GetErrorText(error.error, error.extendedError, text);
            env_.view.MessageBox(text, kProductTitle, platform::MessageIcon::Information,
                                 platform::MessageButtons::Ok);
            return false;
        }
        ras::ConnectionHandle handle = 0;
        if (client->FindConnection(account.entryName, handle)) client->Adopt(handle);
        // The final flag of the status ends the loop with whatever connected holds then.
        if (final) return connected;
    }
}

void DialUpThread::FollowStatus() {
    std::shared_ptr<RasClient> client = Client();
    ras::ConnectionStatistics statistics;
    if (client->GetStatistics(statistics)) {
        const ConnectionCounters counters{statistics.bytesReceived, statistics.bytesSent,
                                          statistics.durationMs};
        {
            std::lock_guard lock(mutex_);
            counters_ = counters;
        }
        // Kept in line_ and shown only on a tick that still finds the connection.
        line_ = OnlineLine(counters.durationMs, counters.bytesReceived);
        // Nothing received leaves the traffic files as they are.
        std::optional<TrafficFiles> files = Traffic();
        if (files && counters.bytesReceived != 0) files->SaveProgress(counters);
        env_.view.SetTrayTip(TrafficTrayTip(counters.bytesReceived, counters.bytesSent));
    }
    ras::ConnectionHandle handle = 0;
    if (client->FindConnection(Account().entryName, handle)) {
        requests_.PostRasRequest(kRasStatus, QueueEnd::Tail);
        env_.view.DialUpLine(line_);
        return;
    }
    // Counted over the whole connection: the eleventh tick without it closes.
    if (missingTicks_++ > 9) requests_.PostRasRequest(kRasClose, QueueEnd::Head);
}

bool DialUpThread::Close(uint8_t code) {
    DebugLog(LEVEL_RAS, "RAS Close or Ras End 0x%.2X", code);
    modem::MainView& view = env_.view;
    std::shared_ptr<RasClient> client = Client();
    const DialUpAccount account = Account();
    ConnectionCounters counters;
    {
        // Taken and zeroed together so a second Close does not record the same volume twice.
        std::lock_guard lock(mutex_);
        counters = counters_;
        counters_ = {};
    }
    if (counters.bytesReceived != 0) {
        DebugLog(LEVEL_RAS, "Save Packet");
        if (std::optional<TrafficFiles> files = Traffic()) {
            files->RecordConnection(counters);
            // Deleted only after RecordConnection, and only when something was received.
            files->DeleteProgress();
        }
    }
    view.SetTrayTip(kIdleTrayTip);
    view.ShowControl(modem::kButtonDisconnect, modem::Visibility::Hidden);
    view.ShowControl(modem::kButtonConnect, modem::Visibility::Shown);
    view.EnableButton(modem::kButtonConnect, modem::Enable::Off);
    OwnStatusText(true);
    if (code == kRasClose) view.StatusText(kDisconnectingText);
    // Only a dialled or adopted connection is hung up; the flag is cleared even when the hang-up
    // fails.
    if (ownsConnection_) {
        if (!client->HangUp(account.entryName)) DebugLog(LEVEL_RAS, "hang up connection error ");
        ownsConnection_ = false;
    }
    OwnStatusText(false);
    statisticsHeld_ = false;
    client->ClearHandle();
    view.EnableButton(modem::kButtonConnect, modem::Enable::On);
    // The entry is deleted after every connection, as at Start.
    DeleteDialUpEntry(client.get(), account.entryName);
    DebugLog(LEVEL_RAS, "Ras End Delete Dialup Entry");

    // A fresh client for the next connection.
    client->Unload();
    auto fresh = std::make_shared<RasClient>(env_.service);
    // On failure, client_ is emptied and the state set to Ended. The loop stops, RasDestroy stops
    // waiting, and Restart then fails on the missing client.
    if (!fresh->Init()) {
        DebugLog(LEVEL_RAS, "Ras userinitinstance() error ");
        {
            std::lock_guard lock(mutex_);
            client_.reset();
        }
        DebugLog(LEVEL_RAS, "ras thread close 3");
        // Ended: RasDestroy must not wait for a thread that is gone.
        SetRasState(kRasEnded);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        client_ = fresh;
    }
    // End stops the thread here; Close goes back to looking with the fresh client.
    if (code == kRasEnd) {
        DebugLog(LEVEL_RAS, "Ras Thread Close 1");
        SetRasState(kRasEnded);
        return false;
    }
    DebugLog(LEVEL_RAS, "ras close ");
    requests_.PostRasRequest(kRasLooking, QueueEnd::Tail);
    view.StartTimer(modem::kTimerBanner, env_.timings.bannerAfterCloseMs);
    view.DialUpLine("");
    view.ShowIndicator(modem::kIconNetwork, 1);
    return true;
}

}  // namespace dialup
