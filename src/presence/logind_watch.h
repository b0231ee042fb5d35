// The computer's sleep and wake-up, as logind announces them on the system
// D-Bus (PrepareForSleep of org.freedesktop.login1.Manager). A delay
// inhibitor taken at start holds the sleep back until the suspend handler has
// run; it is taken again after a wake-up. Without a system bus or logind the
// program runs without power handling (logged once).
//
// The bus is the one DBUS_SYSTEM_BUS_ADDRESS names, else the system's.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct sd_bus;
struct sd_bus_slot;

namespace presence {

class LogindWatch {
  public:
    // The handlers run on the watch's own thread.
    LogindWatch(std::function<void()> onSuspend, std::function<void()> onResume);
    ~LogindWatch();
    LogindWatch(const LogindWatch&) = delete;
    LogindWatch& operator=(const LogindWatch&) = delete;

    // False when there is no bus or no logind: nothing runs.
    bool Start();
    void Stop();
    bool InhibitorHeld() const { return inhibitorFd_.load() >= 0; }

  private:
    bool TakeInhibitor();
    void ReleaseInhibitor();
    void Run();
    void OnPrepareForSleep(bool start);
    friend struct LogindSignal;

    std::function<void()> onSuspend_;
    std::function<void()> onResume_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* match_ = nullptr;
    std::atomic<int> inhibitorFd_{-1};
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace presence
