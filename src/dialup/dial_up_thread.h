// The dial-up thread: owns the dial-up client while the program runs, looks
// for existing connections, dials on request, follows the connection every
// tick (time online and volume in label 1102 and the tray tip), records the
// volume in the traffic files, hangs up, deletes the entry again and takes a
// fresh client for the next connection.
//
// The connect and disconnect buttons only post requests; `RasState`
// (ModemState::rasState) is both the thread's state and the last request it
// took. The thread draws through the main window's view, which any thread
// may call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "dialup/dial_error_record.h"
#include "dialup/dial_up_entry.h"
#include "dialup/ras_client.h"
#include "dialup/ras_requests.h"
#include "dialup/traffic_files.h"
#include "modem/main_view.h"
#include "modem/modem_state.h"
#include "ras/dial_service.h"

namespace dialup {

struct DialUpTimings {
    uint32_t tickMs = 500;      // the thread's wait between two steps
    uint32_t dialPassMs = 100;  // the dial loop's wait between two status queries
    uint32_t bannerAfterConnectMs = 5000;
    uint32_t bannerAfterCloseMs = 2000;
};

struct DialUpEnvironment {
    // The main window's view (through the indicator state); any thread.
    modem::MainView& view;
    modem::ModemState& state;
    // Null: no dial-up in this run.
    ras::DialService* service;
    DialUpTimings timings{};
    // The traffic files' clock (seconds since 1970); tests fix it.
    TrafficFiles::Clock clock = TrafficFiles::SystemClock;
};

// Bit 1 of the text-ownership byte: the dial-up thread owns StatusText.
inline constexpr uint8_t kDialUpOwnsStatusText = 0x02;

enum class ConnectOutcome {
    Ignored,      // no USIM, modem not activated, no service, or a network search runs
    NotLooking,   // the thread is not idle
    NoClient,     // no dial-up this run
    NoAccount,    // user name, password and number all empty: the user was told
    EntryFailed,  // the modem is not among the dial-up devices, or the entry failed
    Posted,       // the dial is requested
};

enum class DisconnectOutcome {
    Dialling,  // a dial is running: nothing happens
    NoClient,
    Refused,  // a hang-up is already pending (or the thread ends)
    Posted,
};

class DialUpThread {
  public:
    explicit DialUpThread(DialUpEnvironment env);
    // Ends the thread as RasDestroy does.
    ~DialUpThread();
    DialUpThread(const DialUpThread&) = delete;
    DialUpThread& operator=(const DialUpThread&) = delete;

    // The account and the program folder of the traffic files, read at start.
    void Configure(DialUpAccount account, std::filesystem::path trafficFolder);

    // The window's start: a client, the entry deleted, the disconnect button
    // hidden, `RasState` idle and the thread started. False without the
    // service: no dial-up this run.
    bool Start();
    // Ends the thread (a connection it owns is hung up and recorded) and
    // waits for it, keeping the view's messages served. Safe to call again.
    void RasDestroy();
    // Timer 114 (after a driver reload): the thread ended and started anew.
    bool Restart();

    // Buttons 1000 and 1002 (UI thread).
    ConnectOutcome OnConnectButton();
    DisconnectOutcome OnDisconnectButton();

    RasRequestQueue& Requests() { return requests_; }
    ConnectionCounters Counters() const;
    bool Running() const;
    // The client now (null after it could not be made again).
    std::shared_ptr<RasClient> Client() const;

  private:
    void Run();
    // One step for the state; false when the thread ends.
    bool Act(uint8_t state);
    void Looking();
    void Connect();
    void FollowStatus();
    bool Close(uint8_t code);
    bool DialLoop();
    // Waits up to `ms`; false when the thread must end.
    bool Wait(uint32_t ms);
    void OwnStatusText(bool own);
    void SetRasState(uint8_t code);
    DialUpAccount Account() const;
    // The traffic files; none before Configure named their folder.
    std::optional<TrafficFiles> Traffic() const;

    DialUpEnvironment env_;
    RasRequestQueue requests_;
    std::shared_ptr<DialErrorRecord> dialErrors_ = std::make_shared<DialErrorRecord>();

    mutable std::mutex mutex_;  // client, account, counters, traffic folder, stop flag
    std::condition_variable wake_;
    bool stop_ = false;
    bool hurry_ = false;  // RasDestroy waits: no more waiting between steps
    bool ended_ = true;
    std::shared_ptr<RasClient> client_;
    DialUpAccount account_;
    std::filesystem::path trafficFolder_;
    ConnectionCounters counters_;
    std::thread thread_;

    // The thread's own state.
    bool ownsConnection_ = false;
    bool statisticsHeld_ = false;
    int missingTicks_ = 0;
    std::string statusText_;
    std::string line_;
};

}  // namespace dialup
