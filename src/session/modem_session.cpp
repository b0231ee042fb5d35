#include "session/modem_session.h"

#include <chrono>
#include <thread>

#include "log/debug_log.h"
#include "modem/comm_port_link.h"
#include "modem/modem_store_clear.h"
#include "session/qos_profile.h"
#include "session/usim_mirror_rows.h"
#include "settings/settings_file.h"
#include "status/indicator_codes.h"
#include "status/main_window_ids.h"

namespace session {

namespace {

constexpr const char* kReconnectingText = "\n\n새로 연결 하는 중입니다.";
constexpr const char* kResetModemAdvice =
    "모뎀과의 통신에 \n알 수 없는 문제가 발생\n모뎀을 리셋 시켜주시기 바랍니다.";
// How often a stop that waits for the worker's thread serves the view.
constexpr auto kStopPollInterval = std::chrono::milliseconds(5);

// The dial-up thread in its session slot.
class DialUpSlot final : public SessionThread {
  public:
    explicit DialUpSlot(dialup::DialUpThread& thread) : thread_(thread) {}
    void Start() override { thread_.Start(); }
    void Stop() override { thread_.RasDestroy(); }

  private:
    dialup::DialUpThread& thread_;
};

modem::ModemLink& ChooseLink(modem::ModemLink* given, std::unique_ptr<modem::ModemLink>& own) {
    if (given) return *given;
    own = std::make_unique<modem::CommPortLink>();
    return *own;
}

}  // namespace

ModemSession::ModemSession(SessionEnvironment env)
    : env_(env),
      link_(ChooseLink(env.link, ownLink_)),
      indicators_(env.view, state_),
      worker_(modem::WorkerEnvironment{state_, indicators_, link_, env.clock, env.boxes,
                                       &statusDisplay_, env.threading}) {
    state_.driverServiceIndex.store(env_.driverServiceIndex);
    worker_.SetInitMember([this] { InitMember(); });
    worker_.SetIndicatorReset([this] { indicators_.Reset(); });
    dialUp_ = std::make_unique<dialup::DialUpThread>(
        dialup::DialUpEnvironment{indicators_, state_, env_.dialService, env_.dialUpTimings});
    Attach(SessionSlot::DialUp, std::make_unique<DialUpSlot>(*dialUp_));
}

ModemSession::~ModemSession() {
    Stop();
}

void ModemSession::Prepare() {
    // The QoS profile on the AT port, while no worker exists.
    app::SendQosProfile(env_.boxes, env_.clock);

    // A fresh run.
    state_.invalidUsim.store(false);
    state_.reconnectCount.store(0);
    state_.usimPresent.store(true);
    InitMember();
    ReadSettings();
    ShowInitialIndicators();

    // The USIM mirrors are read again from the card when needed.
    DropUsimMirrors("InitFunction  SMS DB Sim Record Delete",
                    "InitFunction PBOOK DB Sim Record Delete");

    // No connection yet, no worker command, an empty info line.
    state_.rasState.store(static_cast<int>(app::RasState::Idle));
    worker_.SetInfoLine("");
    state_.dmWork.store(modem::DM_STOPPED);
}

bool ModemSession::Start() {
    // The other threads watch the modem and the connection from the start;
    // the worker follows them.
    for (auto& thread : threads_)
        if (thread) thread->Start();
    const bool started = StartWorker();
    ResetClockBase();
    return started;
}

bool ModemSession::StartWorker() {
    if (worker_.UserDmRestart()) return true;
    env_.clock.Sleep(kWorkerRetryDelayMs);
    return worker_.UserDmRestart();
}

void ModemSession::Stop() {
    // The program's stop order: device presence, dial-up, command worker.
    for (auto& thread : threads_)
        if (thread) thread->Stop();
    StopWorker();
}

void ModemSession::StopWorker() {
    worker_.StopDmWorker();
    // The worker may still be on its way out after DMWork reads stopped;
    // whatever it asks of the view's thread meanwhile is served here.
    while (worker_.WorkerRunning()) {
        env_.view.DispatchOnePendingMessage();
        std::this_thread::sleep_for(kStopPollInterval);
    }
    worker_.JoinWorker();
}

void ModemSession::DropUsimMirrors(const char* messageLog, const char* contactLog) {
    const std::string& path = env_.databasePath;
    DebugLog(LEVEL_SMS, "%s", messageLog);
    if (!path.empty()) app::DeleteUsimMessageRows(path);
    DebugLog(LEVEL_PB, "%s", contactLog);
    if (!path.empty()) app::DeleteUsimContactRows(path);
    // Both are read from the card again when next needed.
    state_.usimMessagesMirrored.store(false);
    state_.modemInitFlags.fetch_and(~static_cast<uint32_t>(modem::kInitUsimPhoneBookRead));
}

bool ModemSession::ClearModemStore() {
    // Messages the modem still counts as new never reached the table: the
    // store-wide delete would lose them, so the modem keeps its store.
    const int unmoved = state_.newMessageCount.load();
    if (unmoved > 0) {
        DebugLog(LEVEL_SMS, "ClearModemStore: %d new messages not yet stored; the modem keeps them",
                 unmoved);
        return false;
    }
    return modem::ClearModemStore(link_, worker_.PortSettings());
}

void ModemSession::InitMember() {
    state_.engineeringViewShown.store(false);
    // Stored codes 255, status-text code 0, signal level 0 (no network state
    // left over).
    indicators_.Reset();
    state_.showNetworkName.store(false);
    state_.textOwnership.store(0);
    state_.usimNetworkClass.store(0);
    state_.usimPresent.store(true);
    DebugLog(LEVEL_DM, "InitMember ");
}

void ModemSession::ReadSettings() {
    account_.userName = settings::Read(settings::kUserName);
    account_.password = settings::Read(settings::kPassword);
    account_.phoneNumber = settings::Read(settings::kPhoneNumberAtStartup);
    account_.comPort = std::atoi(settings::Read(settings::kComPort).c_str());
    account_.baudRate = std::atoi(settings::Read(settings::kBaudRate).c_str());
    state_.manualNetworkSelection.store(settings::Read(settings::kManualNetworkSelection) == "1");
    state_.showNetworkName.store(settings::Read(settings::kShowNetworkName) != 0);
    state_.storedCallState.store(255);

    std::filesystem::path trafficFolder = env_.trafficFolder;
    if (trafficFolder.empty()) trafficFolder = settings::Read(settings::kProgramFolder);
    dialUp_->Configure(dialup::DialUpAccount{account_.entryName, account_.phoneNumber,
                                             account_.userName, account_.password},
                       trafficFolder);
}

std::filesystem::path ModemSession::TrafficFolder() const {
    if (!env_.trafficFolder.empty()) return env_.trafficFolder;
    return settings::Read(settings::kProgramFolder);
}

void ModemSession::SetAccount(const DialUpAccount& account) {
    account_.userName = account.userName;
    account_.password = account.password;
    account_.phoneNumber = account.phoneNumber;
    dialUp_->Configure(dialup::DialUpAccount{account_.entryName, account_.phoneNumber,
                                             account_.userName, account_.password},
                       TrafficFolder());
}

void ModemSession::ShowInitialIndicators() {
    // Through the indicator state, so that its stored codes and the tray
    // icon match what shows.
    modem::MainView& view = indicators_;
    view.ShowIndicator(modem::kIndicatorBattery, 0);
    view.ShowIndicator(modem::kIndicatorSignal, app::kSignalNoNetwork);
    state_.lastSrvStatus.store(255);
    view.ShowIndicator(modem::kIndicatorMessage, 0);
    view.ShowIndicator(modem::kIconConnection, 2);
    view.ShowIndicator(modem::kIconNetwork, 1);
    view.ShowControl(modem::kIconConnection, modem::Visibility::Hidden);
    view.ShowControl(modem::kIconNetwork, modem::Visibility::Hidden);
    view.ShowIndicator(modem::kIndicatorCharge, 0);
    view.ShowIndicator(modem::kIndicatorCall, 129);
    view.ShowIndicator(modem::kIndicatorNetworkMode, 4);
}

ReconnectOutcome ModemSession::RestartAfterFailure() {
    // A worker started meanwhile needs no restart, and restarting over it
    // would wait for a thread that does not end.
    if (!modem::IsStoppedOrEnding(state_.dmWork.load())) return ReconnectOutcome::WorkerAlive;
    indicators_.StatusText(kReconnectingText);
    const int attempts = state_.reconnectCount.load();
    ReconnectOutcome outcome = ReconnectOutcome::GaveUp;
    if (attempts < kMaxReconnects) {
        InitMember();
        worker_.UserDmRestart();
        outcome = ReconnectOutcome::Restarted;
    }
    state_.reconnectCount.store(attempts + 1);
    if (attempts + 1 >= kMaxReconnects) {
        indicators_.StatusText(kResetModemAdvice);
        indicators_.EnableButton(modem::kButtonSettings, modem::Enable::On);
    }
    return outcome;
}

void ModemSession::TickCallDuration() {
    // Through the worker, which keeps the line that its progress marks are
    // appended to.
    worker_.SetInfoLine(statusDisplay_.CallDuration().Tick());
}

void ModemSession::ResetClockBase() {
    const std::tm now = env_.clock.LocalTime();
    state_.UpdateRecords([&](modem::ModemRecords& records) {
        records.clockBase = now;
        records.clockBaseSet = true;
    });
}

void ModemSession::Attach(SessionSlot slot, std::unique_ptr<SessionThread> thread) {
    threads_[static_cast<size_t>(slot)] = std::move(thread);
}

}  // namespace session

namespace session {

dialup::ConnectOutcome ModemSession::OnConnectButton() {
    return dialUp_->OnConnectButton();
}

dialup::DisconnectOutcome ModemSession::OnDisconnectButton() {
    return dialUp_->OnDisconnectButton();
}

void ModemSession::RasDestroy() {
    dialUp_->RasDestroy();
}

bool ModemSession::RestartDialUp() {
    return dialUp_->Restart();
}

}  // namespace session
