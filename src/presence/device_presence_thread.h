// The device-presence watch: a thread that sleeps on a change notification
// of the modem driver's device list ("Count" of the watched service key).
// When the modem goes it stops the worker and the dial-up thread and puts
// the window into its no-modem look; when the modem returns within the
// removal time-out it restarts them ("driver reload"); otherwise it tells the
// user and ends the program (timer 112).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/registry.h"
#include "presence/presence_timings.h"
#include "presence/presence_window.h"
#include "session/session_thread.h"

namespace session {
class ModemSession;
}

namespace presence {

enum class StartReason { ProgramStart, Resume };

struct PresenceEnvironment {
    session::ModemSession& session;
    PresenceWindow& window;
    // The parent of the watched key; nullptr: HKEY_LOCAL_MACHINE of the
    // program's machine root.
    const platform::reg::Key* machineKey = nullptr;
    PresenceTimings timings{};
};

// The device list key of a driver service index; empty for none (5).
std::string WatchedKeyOf(int driverServiceIndex);

class DevicePresenceThread final : public session::SessionThread {
  public:
    explicit DevicePresenceThread(PresenceEnvironment env);
    ~DevicePresenceThread() override;
    DevicePresenceThread(const DevicePresenceThread&) = delete;
    DevicePresenceThread& operator=(const DevicePresenceThread&) = delete;

    // InitFunction's start.
    void Start() override { StartWatch(StartReason::ProgramStart); }
    // StopPresenceWatch, then waits for the thread (serving the view).
    void Stop() override;
    // False when there is no key to watch: no presence detection this run.
    bool StartWatch(StartReason reason);
    bool Running() const { return running_.load(); }

  private:
    void Run(std::string watchedKey);
    // Reads "Count"; false (logged) when the key or value cannot be read.
    bool ReadCount(const std::string& watchedKey, uint32_t& count);
    // The list already shows what the watch waits for.
    bool ChangePending(const std::string& watchedKey) const;
    void OnRemoved();
    void OnReload();
    void ShowRemovalMessage();
    // Waits up to `ms`; false when a stop was requested.
    bool Pause(uint32_t ms);
    bool StopRequested() const;
    void End(const char* logLine);

    PresenceEnvironment env_;
    platform::Event notify_{platform::ResetMode::Manual};
    platform::Event stop_{platform::ResetMode::Manual};
    std::atomic<bool> running_{false};
    std::mutex threadMutex_;
    std::thread thread_;
};

}  // namespace presence
