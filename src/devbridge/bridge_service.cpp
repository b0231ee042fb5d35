/*
 * Runs the bridge's event loop. Signals arrive through a signalfd and, unless a sysfs tree was
 * given, device events arrive through a udev monitor; one poll waits on both. The modem list comes
 * from either ScanSysfs or the udev enumeration, and each list is handed to ModemBridge::Apply.
 * Device events only mark a rescan as pending, and the rescan runs once the settle deadline
 * passes, while SIGHUP rescans at once. Start must succeed before the first Apply, and Stop runs
 * whenever the loop ends.
 */
#include "devbridge/bridge_service.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "devbridge/udev_watch.h"
#include "devbridge/usb_modem.h"
#include "platform/machine_root.h"

namespace devbridge {

namespace {

using Clock = std::chrono::steady_clock;

// Blocks SIGINT, SIGTERM and SIGHUP for the thread and reads them from a descriptor instead, so
// they wake poll rather than run their default action; the destructor restores the previous mask.
class SignalFd {
  public:
    SignalFd() {
        sigemptyset(&set_);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, signal);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
        fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC);
    }
    ~SignalFd() {
        if (fd_ >= 0) ::close(fd_);
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    int Fd() const { return fd_; }
    // Returns the number of one queued signal, or 0 when a whole record could not be read.
    int Take() {
        signalfd_siginfo info{};
        return ::read(fd_, &info, sizeof info) == sizeof info ? static_cast<int>(info.ssi_signo)
                                                              : 0;
    }

  private:
    sigset_t set_{};
    sigset_t previous_{};
    int fd_ = -1;
};

}  // namespace

int RunBridge(const BridgeOptions& options, const BridgeLog& log) {
    SignalFd signals;
    if (signals.Fd() < 0) {
        log(std::string("signalfd: ") + std::strerror(errno));
        return 1;
    }
    const platform::MachineRoot root = options.root ? platform::MachineRoot(*options.root)
                                                    : platform::MachineRoot::FromEnvironment();

    std::unique_ptr<UdevWatch> watch;
    std::string error;
    if (!options.sysfs) {
        watch = std::make_unique<UdevWatch>();
        if (!watch->Open(error)) {
            log(error);
            return 1;
        }
    }
    const auto scan = [&] {
        if (options.sysfs) return ScanSysfs(*options.sysfs);
        std::vector<UsbModem> modems;
        for (const std::filesystem::path& folder : watch->MakerDevices())
            if (std::optional<UsbModem> modem = ReadUsbModem(folder))
                modems.push_back(std::move(*modem));
        return modems;
    };

    ModemBridge bridge(root, options.deviceFolder, log);
    if (!bridge.Start(error)) {
        log(error);
        return 1;
    }
    log("machine root " + root.Folder().string() + ", devices from " +
        (options.sysfs ? options.sysfs->string() : std::string("udev")));
    bridge.Apply(scan());

    // poll skips a negative descriptor, so with a sysfs tree only the signal slot is watched.
    pollfd fds[2] = {{signals.Fd(), POLLIN, 0}, {watch ? watch->Fd() : -1, POLLIN, 0}};
    bool pending = false;
    Clock::time_point firstEvent, lastEvent;
    // Example: events at 0, 200 and 400 ms give a deadline of 700 ms, while events every 200 ms
    // without end are cut off 2000 ms after the first.
    const auto due = [&] {
        return std::min(lastEvent + std::chrono::milliseconds(kSettleMs),
                        firstEvent + std::chrono::milliseconds(kLongestSettleMs));
    };
    for (;;) {
        int timeoutMs = -1;
        if (pending)
            timeoutMs = static_cast<int>(std::max<int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(due() - Clock::now())
                       .count()));
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR) {
            log(std::string("poll: ") + std::strerror(errno));
            break;
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            const int signal = signals.Take();
            if (signal == SIGHUP) {
                bridge.Apply(scan());
            } else if (signal != 0) {
                break;
            }
        }
        if (ready > 0 && (fds[1].revents & POLLIN) && watch->TakeEvents()) {
            lastEvent = Clock::now();
            if (!pending) firstEvent = lastEvent;
            pending = true;
        }
        if (pending && Clock::now() >= due()) {
            pending = false;
            bridge.Apply(scan());
        }
    }
    bridge.Stop();
    log("stopped");
    return 0;
}

}  // namespace devbridge
