// A private message bus (dbus-daemon) with a small stand-in for logind's
// Manager object on it: Inhibit hands out one end of a pipe (the other end
// tells when the caller has let go), and PrepareForSleep is emitted on
// request.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

namespace presencetest {

class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    // False (with the reason) when no bus could be started.
    bool Start(std::string& reason);
    const std::string& Address() const { return address_; }

  private:
    std::filesystem::path folder_;
    std::string address_;
    pid_t pid_ = -1;
};

class LogindStandIn {
  public:
    explicit LogindStandIn(const std::string& address);
    ~LogindStandIn();
    bool Start();
    void EmitPrepareForSleep(bool start);

    struct Inhibit {
        std::string what, who, why, mode;
    };
    std::vector<Inhibit> Inhibits() const;
    // Inhibitors handed out whose every copy the caller has closed.
    int Released() const;

  private:
    void Run();

    friend struct StandInMethods;
    std::string address_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* object_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::atomic<int> emitRequests_{0};
    std::mutex mutex_;
    std::vector<int> pending_;  // what to emit: 1 start, 0 end
    mutable std::mutex stateMutex_;
    std::vector<Inhibit> inhibits_;
    std::vector<int> readEnds_;
    std::thread thread_;
};

}  // namespace presencetest
