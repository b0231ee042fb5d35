// The modem session: for one program run, the one owner of the per-modem
// state, the diagnostic link, the command worker, the indicator state and the
// status rules, and the place where the other threads of a modem (device
// presence, dial-up) plug in. Their start and their stop, in the program's
// order, are written here once.
//
// The session draws only through the view it is given (modem::MainView):
// the main window's Qt view, or zanto-console's text view. It runs without
// Qt, so tests drive it with a fake view and a fake clock.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "dialup/dial_up_thread.h"
#include "modem/command_worker.h"
#include "modem/main_view.h"
#include "modem/modem_clock.h"
#include "modem/modem_link.h"
#include "modem/modem_state.h"
#include "platform/message_box.h"
#include "session/dial_up_account.h"
#include "session/session_thread.h"
#include "status/indicator_view.h"
#include "status/modem_status_display.h"

namespace session {

// Automatic restarts after a worker failure, per program run.
inline constexpr int kMaxReconnects = 2;
// The pause before the one retry of a worker start that failed.
inline constexpr uint32_t kWorkerRetryDelayMs = 800;

struct SessionEnvironment {
    // The window's view, safe to call from any thread.
    modem::MainView& view;
    // Where the engine's own boxes go (the port search's report).
    platform::MessageBoxService& boxes;
    modem::ModemClock& clock = modem::SystemClock();
    modem::Threading threading = modem::Threading::Threaded;
    // HSDPA.mdb; empty when the program has no database (zanto-console).
    std::string databasePath{};
    // The driver service that listed the modem at start (5: none).
    int driverServiceIndex = 5;
    // The diagnostic link; nullptr: the modem's diagnostic port.
    modem::ModemLink* link = nullptr;
    // The dial-up networking service; nullptr: no Internet connection in
    // this run (the connect button does nothing).
    ras::DialService* dialService = nullptr;
    // Where the traffic files go; empty: the program folder of the settings.
    std::filesystem::path trafficFolder{};
    dialup::DialUpTimings dialUpTimings{};
};

enum class ReconnectOutcome {
    WorkerAlive,  // nothing to do: a worker runs
    Restarted,    // a new worker was started
    GaveUp,       // no restart left: the user is told to reset the modem
};

class ModemSession {
  public:
    explicit ModemSession(SessionEnvironment env);
    // Stops everything still running.
    ~ModemSession();
    ModemSession(const ModemSession&) = delete;
    ModemSession& operator=(const ModemSession&) = delete;

    // --- A run's start, in order -----------------------------------------
    // Before the window's own start-up steps: the QoS profile on the AT port
    // (while no worker exists), the flags of a fresh run, InitMember, the
    // settings, the indicators of a modem not yet ready, the USIM mirrors
    // dropped, no connection, an empty info line and no worker yet.
    void Prepare();
    // The other threads, then the worker (one retry after 800 ms), then the
    // clock base. False when the worker could not be started.
    bool Start();

    // --- Shutdown ----------------------------------------------------------
    // Device presence, dial-up, then the command worker (DM_END_WORK ends a
    // call with the end key first); waits for each, keeping the view's
    // messages served meanwhile. Safe to call again.
    void Stop();
    // The database rows that mirror the USIM go (start-up and exit).
    void DropUsimMirrors(const char* messageLog, const char* contactLog);

    // --- Operations --------------------------------------------------------
    // Per-modem values back to their start: run at start and before every
    // full restart of the worker.
    void InitMember();
    // Timer 105: restarts a failed worker, twice per run at most.
    ReconnectOutcome RestartAfterFailure();
    // Timer 104: the call-duration line, once a second.
    void TickCallDuration();
    // The clock base is the computer's time now.
    void ResetClockBase();
    // Puts a thread in its slot; started by Start, stopped by Stop.
    void Attach(SessionSlot slot, std::unique_ptr<SessionThread> thread);

    // --- The Internet connection -----------------------------------------
    // Buttons 1000 and 1002: checked and handed to the dial-up thread.
    dialup::ConnectOutcome OnConnectButton();
    dialup::DisconnectOutcome OnDisconnectButton();
    // Ends the dial-up thread (hanging up a connection it owns) and waits.
    void RasDestroy();
    // Timer 114: the dial-up thread ended and started anew.
    bool RestartDialUp();

    // --- What it owns --------------------------------------------------------
    modem::ModemState& State() { return state_; }
    const modem::ModemState& State() const { return state_; }
    modem::CommandWorker& Worker() { return worker_; }
    // The view the engine draws through: the indicator state in front of
    // the window's view.
    app::IndicatorView& Indicators() { return indicators_; }
    const app::IndicatorView& Indicators() const { return indicators_; }
    app::ModemStatusDisplay& StatusDisplay() { return statusDisplay_; }
    const DialUpAccount& Account() const { return account_; }
    // The account changed in the settings window; the next connection uses it.
    void SetAccount(const DialUpAccount& account);
    // The folder of the traffic files.
    std::filesystem::path TrafficFolder() const;
    dialup::DialUpThread& DialUp() { return *dialUp_; }
    modem::ModemClock& Clock() { return env_.clock; }
    const std::string& DatabasePath() const { return env_.databasePath; }
    platform::MessageBoxService& Boxes() { return env_.boxes; }
    // At exit, after Stop: the modem's own message store emptied on the
    // diagnostic link (opened for it when closed, and closed again). Not
    // while the modem counts new messages that were never moved into the
    // table (false then, as when the port does not open).
    bool ClearModemStore();

  private:
    void ReadSettings();
    void ShowInitialIndicators();
    bool StartWorker();
    void StopWorker();

    SessionEnvironment env_;
    // Declared in this order so that the worker goes first and the views it
    // calls, its status display, the link and the state outlive it.
    modem::ModemState state_;
    std::unique_ptr<modem::ModemLink> ownLink_;
    modem::ModemLink& link_;
    app::IndicatorView indicators_;
    app::ModemStatusDisplay statusDisplay_;
    modem::CommandWorker worker_;
    std::array<std::unique_ptr<SessionThread>, kSessionSlotCount> threads_;
    DialUpAccount account_;
    // After the threads' slots: its slot only points at it.
    std::unique_ptr<dialup::DialUpThread> dialUp_;
};

}  // namespace session
