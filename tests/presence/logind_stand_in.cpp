#include "logind_stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

// posix_spawn is handed the test's own environment through environ.
extern char** environ;

namespace presencetest {

namespace {

constexpr const char* kConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus() {
    char pattern[] = "/tmp/zanto-bus-XXXXXX";
    // If mkdtemp fails, folder_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern)) folder_ = pattern;
}

PrivateBus::~PrivateBus() {
    if (pid_ > 0) {
        // SIGTERM ends the daemon, and waitpid reaps it so no zombie is left behind.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool PrivateBus::Start(std::string& reason) {
    // Without an executable at the configured daemon path, reason says so and false is returned.
    if (access(ZANTO_DBUS_DAEMON, X_OK) != 0) {
        reason = std::string(ZANTO_DBUS_DAEMON) + " is not installed";
        return false;
    }
    const std::filesystem::path socket = folder_ / "bus";
    std::string config = kConfig;
    // 8 is the length of "@SOCKET@".
    config.replace(config.find("@SOCKET@"), 8, socket.string());
    const std::filesystem::path configFile = folder_ / "bus.conf";
    std::ofstream(configFile) << config;
    const std::string configArg = "--config-file=" + configFile.string();
    // --nofork keeps the daemon as the spawned process itself, so pid_ is the process the
    // destructor signals.
    char* argv[] = {const_cast<char*>(ZANTO_DBUS_DAEMON), const_cast<char*>(configArg.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"), nullptr};
    if (posix_spawn(&pid_, ZANTO_DBUS_DAEMON, nullptr, nullptr, argv, environ) != 0) {
        pid_ = -1;
        reason = "dbus-daemon could not be started";
        return false;
    }
    // The socket file appears once the daemon listens; it is polled every 5 ms for up to 10
    // seconds, and on a time-out pid_ stays set so the destructor still stops the daemon.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(socket)) {
        if (std::chrono::steady_clock::now() > deadline) {
            reason = "dbus-daemon did not open its socket";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    address_ = "unix:path=" + socket.string();
    return true;
}

// The Manager's methods, with the stand-in as their user data.
struct StandInMethods {
    static int OnInhibit(sd_bus_message* m, void* self, sd_bus_error*) {
        // The user data is the LogindStandIn passed when the vtable was registered.
        auto& standIn = *static_cast<LogindStandIn*>(self);
        const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        // A negative result goes back to sd-bus, which turns it into an error reply to the caller.
        int r = sd_bus_message_read(m, "ssss", &what, &who, &why, &mode);
        if (r < 0) return r;
        int ends[2];
        // O_CLOEXEC keeps both ends out of any process spawned later.
        if (pipe2(ends, O_CLOEXEC) != 0) return -errno;
        {
            std::lock_guard lock(standIn.stateMutex_);
            // Recorded under stateMutex_, which Inhibits and Released also take, because this runs
            // on the bus thread.
            standIn.inhibits_.push_back({what, who, why, mode});
            standIn.readEnds_.push_back(ends[0]);
        }
        r = sd_bus_reply_method_return(m, "h", ends[1]);
        close(ends[1]);  // the caller holds the only copies now
        return r;
    }
};

LogindStandIn::LogindStandIn(const std::string& address) : address_(address) {}

LogindStandIn::~LogindStandIn() {
    // The thread is joined before the slot and the bus are released, since Run uses bus_ until it
    // sees stopping_, at most one short wait later.
    stopping_.store(true);
    if (thread_.joinable()) thread_.join();
    sd_bus_slot_unref(object_);
    if (bus_) sd_bus_flush_close_unref(bus_);
    for (int fd : readEnds_) close(fd);
}

bool LogindStandIn::Start() {
    if (sd_bus_new(&bus_) < 0) return false;
    // Bus-client mode makes sd_bus_start send Hello, which the bus needs before a name can be
    // requested.
    if (sd_bus_set_address(bus_, address_.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0)
        return false;
    // Static, because sd-bus keeps pointing at the vtable for as long as the object is registered.
    static const sd_bus_vtable kManagerVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ssss", "h", &StandInMethods::OnInhibit,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
        SD_BUS_VTABLE_END,
    };
    if (sd_bus_add_object_vtable(bus_, &object_, "/org/freedesktop/login1",
                                 "org.freedesktop.login1.Manager", kManagerVtable, this) < 0)
        return false;
    // With the well-known name taken, calls addressed to logind reach this connection.
    if (sd_bus_request_name(bus_, "org.freedesktop.login1", 0) < 0) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void LogindStandIn::EmitPrepareForSleep(bool start) {
    std::lock_guard lock(mutex_);
    // Only queued here; the bus thread sends it, so the bus is used from that one thread.
    pending_.push_back(start ? 1 : 0);
}

std::vector<LogindStandIn::Inhibit> LogindStandIn::Inhibits() const {
    std::lock_guard lock(stateMutex_);
    return inhibits_;
}

int LogindStandIn::Released() const {
    std::lock_guard lock(stateMutex_);
    int released = 0;
    for (int fd : readEnds_) {
        pollfd p{fd, POLLIN, 0};
        // A read end reports hang-up once every write end is closed, which counts as a released
        // inhibitor; readable data counts too.
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLIN))) ++released;
    }
    return released;
}

void LogindStandIn::Run() {
    while (!stopping_.load()) {
        std::vector<int> emit;
        {
            std::lock_guard lock(mutex_);
            // Swapping takes the whole queue in one step, and the signals then go out without
            // holding mutex_.
            emit.swap(pending_);
        }
        for (int start : emit)
            sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                               "PrepareForSleep", "b", start);
        // Each call handles at most one message, so it repeats until nothing is left.
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 5000);  // 5 ms: emit requests are picked up soon
    }
}

}  // namespace presencetest
