/*
 * Listens on the system bus for logind's PrepareForSleep signal and holds a "delay" sleep
 * inhibitor, so the suspend callback runs before the machine sleeps. Start opens the bus, adds the
 * signal match and takes the inhibitor, then starts a thread that runs sd_bus_process and polls
 * the bus descriptor together with a wake eventfd. Both callbacks run on that thread. Stop sets a
 * flag, writes the eventfd, joins the thread, then releases the inhibitor, the match and the bus.
 */
#include "presence/logind_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>

#include "log/debug_log.h"
#include "platform/thread_name.h"

namespace presence {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

}  // namespace

// sd-bus's callback, with the watch as its user data.
struct LogindSignal {
    static int OnPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
        int start = 0;
        // A message that cannot be read is ignored; returning 0 keeps the match installed.
        if (sd_bus_message_read(message, "b", &start) < 0) return 0;
        static_cast<LogindWatch*>(self)->OnPrepareForSleep(start != 0);
        return 0;
    }
};

LogindWatch::LogindWatch(std::function<void()> onSuspend, std::function<void()> onResume)
    : onSuspend_(std::move(onSuspend)), onResume_(std::move(onResume)) {}

LogindWatch::~LogindWatch() {
    Stop();
}

bool LogindWatch::Start() {
    // A second Start while the bus is open does nothing.
    if (bus_) return true;
    if (sd_bus_open_system(&bus_) < 0) {
        bus_ = nullptr;
        DebugLog(LEVEL_NOTI, "no system bus: the program runs without power handling");
        return false;
    }
    if (sd_bus_match_signal(bus_, &match_, kService, kPath, kManager, "PrepareForSleep",
                            &LogindSignal::OnPrepareForSleep, this) < 0 ||
        !TakeInhibitor()) {
        DebugLog(LEVEL_NOTI,
                 "no logind on the system bus: the program runs without power handling");
        // The sd-bus unref calls return NULL, which clears both members for a later Start or Stop.
        match_ = sd_bus_slot_unref(match_);
        bus_ = sd_bus_flush_close_unref(bus_);
        return false;
    }
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stopping_.store(false);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void LogindWatch::Stop() {
    if (thread_.joinable()) {
        stopping_.store(true);
        const uint64_t one = 1;
        // The write comes after the flag is stored, so the woken thread's loop check sees it.
        if (write(wakeFd_, &one, sizeof one) < 0) {
            // The thread still sees the flag at its next wake-up.
        }
        thread_.join();
    }
    // Released after the join, so no callback on the thread can take or drop it at the same time.
    // The exchange closes each descriptor at most once.
    ReleaseInhibitor();
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
    match_ = sd_bus_slot_unref(match_);
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
}

bool LogindWatch::TakeInhibitor() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int fd = -1;
    int r = sd_bus_call_method(bus_, kService, kPath, kManager, "Inhibit", &error, &reply, "ssss",
                               "sleep", "Zanto", "The modem is powered off first", "delay");
    if (r >= 0) r = sd_bus_message_read(reply, "h", &fd);
    // The descriptor belongs to the reply: ours is a copy.
    const int own = r >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 3) : -1;
    sd_bus_message_unref(reply);
    if (r < 0 || own < 0) {
        DebugLog(LEVEL_NOTI, "logind Inhibit failed: %s",
                 error.message ? error.message : "no descriptor");
        sd_bus_error_free(&error);
        return false;
    }
    sd_bus_error_free(&error);
    inhibitorFd_.store(own);
    DebugLog(LEVEL_NOTI, "sleep delay inhibitor taken");
    return true;
}

void LogindWatch::ReleaseInhibitor() {
    const int fd = inhibitorFd_.exchange(-1);
    if (fd < 0) return;
    close(fd);
    DebugLog(LEVEL_NOTI, "sleep delay inhibitor released");
}

void LogindWatch::OnPrepareForSleep(bool start) {
    if (start) {
        // The suspend work runs first; sleep is held back only until the inhibitor is closed.
        if (onSuspend_) onSuspend_();
        // The machine may sleep now.
        ReleaseInhibitor();
    } else {
        if (onResume_) onResume_();
        // The next sleep waits for us again.
        if (!InhibitorHeld()) TakeInhibitor();
    }
}

void LogindWatch::Run() {
    platform::NameThisThread("zanto-logind");
    while (!stopping_.load()) {
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) {
            DebugLog(LEVEL_NOTI, "system bus lost: no more power handling");
            break;
        }
        // A positive result means more may be queued, so processing repeats before any poll.
        if (r > 0) continue;
        pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0},
                         {wakeFd_, POLLIN, 0}};
        uint64_t usec = UINT64_MAX;
        sd_bus_get_timeout(bus_, &usec);
        int timeoutMs = -1;
        if (usec != UINT64_MAX) {
            // An absolute time on the monotonic clock.
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const uint64_t nowUsec = static_cast<uint64_t>(now.tv_sec) * 1000000u +
                                     static_cast<uint64_t>(now.tv_nsec) / 1000u;
            // Rounded up so poll never wakes before the deadline: 1500 us left gives
            // (1500+999)/1000 = 2 ms, and a deadline already passed gives 0.
            timeoutMs = usec <= nowUsec ? 0 : static_cast<int>((usec - nowUsec + 999) / 1000);
        }
        // The poll result is not checked; the loop re-checks the flag and processes the bus either
        // way.
        poll(fds, 2, timeoutMs);
    }
}

}  // namespace presence
