#include "ras/dial_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "log/debug_log.h"
#include "log/log_levels.h"
#include "platform/com_names.h"
#include "platform/thread_name.h"
#include "ras/line_standin.h"
#include "ras/pppd_session.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"
#include "ras/tty_port.h"

namespace ras {

namespace {

constexpr int kLoopTickMs = 250;       // hang-up checks while connected
constexpr int kPublishEveryMs = 1000;  // the counters other processes see
// How long DTR is held low, in Fail and in HangUpLine.
constexpr int kDtrHoldMs = 200;

// Steady clock, so durations do not jump when the wall clock changes; the value only makes sense
// as a difference.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// "COM12" gives 12 (1*10+2). The check against 10000 happens before each multiply and stops
// overflow: "COM12345" passes, but "COM123456" is refused at its sixth digit.
std::optional<int> ComNumber(const std::string& port) {
    if (port.size() < 4 || port.compare(0, 3, "COM") != 0) return std::nullopt;
    int number = 0;
    for (size_t i = 3; i < port.size(); ++i) {
        if (port[i] < '0' || port[i] > '9' || number > 10000) return std::nullopt;
        number = number * 10 + (port[i] - '0');
    }
    return number;
}

// How carrying ended; only CarrierLost skips the hang-up of the modem in Run.
enum class LineEnd { HungUpByUs, RequestedByOther, CarrierLost };

// One dial and, once up, its connection: the thread that dialled keeps the
// line until the end and is the one the notifier is called on.
struct Connection {
    ConnectionHandle handle = 0;
    std::string entryName;
    DialUpDevice device;
    std::filesystem::path tty;
    std::string number, userName, password;
    uint32_t entryOptions = 0;
    DialNotifier notifier;

    TtyPort port;
    // The read end is given to the port through SetWakeFd, so a byte from End cuts a blocking Read
    // short.
    int wakePipe[2] = {-1, -1};
    // Set by End; the dialogue, bring-up and carry loops poll it.
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> state{kOpenPort};
    std::atomic<uint32_t> error{0};
    // Running totals. Statistics report totals minus bases, so clearing moves the bases and leaves
    // the totals alone.
    std::atomic<uint64_t> sent{0}, received{0};
    std::atomic<uint64_t> sentBase{0}, receivedBase{0};
    // Zero until the link is up; GetConnectionStatistics reports no duration while it is zero.
    std::atomic<int64_t> connectedAtMs{0};
    std::thread thread;

    ~Connection() {
        // Skips -1, the value left when pipe2 failed.
        for (int fd : wakePipe)
            if (fd >= 0) ::close(fd);
    }
};

class Engine : public DialService {
  public:
    Engine(platform::MachineRoot root, PppBackend backend, DialServiceOptions options)
        : root_(std::move(root)),
          backend_(backend),
          options_(options),
          phonebook_(root_),
          credentials_(root_),
          table_(root_) {}

    ~Engine() override {
        // The map is taken out under the lock and each thread is joined outside it, so Find and
        // HangUp on other threads do not wait through every hang-up.
        std::map<ConnectionHandle, std::shared_ptr<Connection>> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(connections_);
        }
        for (auto& [handle, connection] : all) End(*connection);
    }

    PppBackend Backend() const override { return backend_; }

    std::vector<DialUpDevice> EnumDevices() const override { return ras::EnumDevices(root_); }

    uint32_t ValidateEntryName(const std::string& name) const override {
        return IsValidEntryName(name) ? kSuccess : kInvalidName;
    }
    uint32_t CreateEntry(const PhonebookEntry& entry) override {
        return phonebook_.CreateEntry(entry);
    }
    uint32_t GetEntry(const std::string& name, PhonebookEntry& out) const override {
        return phonebook_.GetEntry(name, out);
    }
    uint32_t SetEntry(const PhonebookEntry& entry) override { return phonebook_.SetEntry(entry); }
    uint32_t DeleteEntry(const std::string& name) override {
        const uint32_t result = phonebook_.DeleteEntry(name);
        // The account goes with its entry: no secret outlives what it was for.
        if (result == kSuccess) credentials_.Remove(name);
        return result;
    }

    uint32_t GetDialParams(const std::string& entryName, DialParams& out) const override {
        PhonebookEntry entry;
        const uint32_t found = phonebook_.GetEntry(entryName, entry);
        if (found != kSuccess) return found;
        // With no stored account, the entry's name comes back with an empty user name and
        // password; the phonebook's spelling of the name is used, not the caller's.
        out = credentials_.Get(entry.name).value_or(DialParams{entry.name, {}, {}});
        return kSuccess;
    }
    uint32_t SetDialParams(const DialParams& params) override {
        PhonebookEntry entry;
        const uint32_t found = phonebook_.GetEntry(params.entryName, entry);
        if (found != kSuccess) return found;
        DialParams stored = params;
        // Stored under the phonebook's name, the same key that Get uses in GetDialParams and Dial.
        stored.entryName = entry.name;
        return credentials_.Set(stored) ? kSuccess : kCannotWritePhonebook;
    }

    uint32_t Dial(const DialRequest& request, DialNotifier notifier,
                  ConnectionHandle& handle) override;

    std::vector<ActiveConnection> EnumConnections() const override { return table_.Enum(); }
    uint32_t GetConnectStatus(ConnectionHandle handle, ConnectionStatus& out) const override;
    uint32_t GetConnectionStatistics(ConnectionHandle handle,
                                     ConnectionStatistics& out) const override;
    uint32_t ClearConnectionStatistics(ConnectionHandle handle) override;
    uint32_t HangUp(ConnectionHandle handle) override;

  private:
    std::shared_ptr<Connection> Find(ConnectionHandle handle) const {
        std::lock_guard lock(mutex_);
        auto it = connections_.find(handle);
        return it == connections_.end() ? nullptr : it->second;
    }
    void End(Connection& c) {
        // Sets stop before the wake byte so the woken thread sees it. The pipe is non-blocking and
        // the write's result is ignored: if the pipe is full, it is already readable. The join
        // waits for Run to finish, including the hang-up of the line.
        c.stop = true;
        const char wake = 1;
        [[maybe_unused]] ssize_t ignored = ::write(c.wakePipe[1], &wake, 1);
        if (c.thread.joinable()) c.thread.join();
    }

    void Run(Connection& c);
    void Notify(Connection& c, uint32_t state, uint32_t error = 0) {
        // State and error are stored before the callback, so a GetConnectStatus made from within
        // the notifier already sees them.
        c.state = state;
        c.error = error;
        if (c.notifier) c.notifier(state, error, 0);
    }
    void Fail(Connection& c, uint32_t state, uint32_t error);
    uint32_t BringUpStandIn(Connection& c);
    uint32_t BringUpPppd(Connection& c, PppdSession& pppd);
    LineEnd CarryStandIn(Connection& c);
    LineEnd CarryPppd(Connection& c, PppdSession& pppd);
    // True at most once per everyMs, and it moves last to now: with last 1000 and everyMs 250, now
    // 1200 gives false, and now 1260 gives true with last set to 1260.
    bool TimeToCheck(int64_t& last, int everyMs) const {
        const int64_t now = NowMs();
        if (now - last < everyMs) return false;
        last = now;
        return true;
    }
    void Publish(const Connection& c) const;
    void HangUpLine(Connection& c);
    // Carries out another process's clearing of the counters; true when it
    // asked for the hang-up.
    bool OtherProcessAsked(Connection& c) const {
        if (table_.TakeClearStatisticsRequest(c.handle)) {
            ClearCounters(c);
            Publish(c);
        }
        return table_.HangUpRequested(c.handle);
    }
    static void ClearCounters(Connection& c) {
        // Moves the bases to the current totals, so the reported counts start again from zero.
        c.sentBase = c.sent.load();
        c.receivedBase = c.received.load();
    }

    const platform::MachineRoot root_;
    const PppBackend backend_;
    const DialServiceOptions options_;
    const Phonebook phonebook_;
    const Credentials credentials_;
    const ConnectionTable table_;

    // Guards only connections_; the fields a Connection shares across threads are atomics.
    mutable std::mutex mutex_;
    std::map<ConnectionHandle, std::shared_ptr<Connection>> connections_;
};

uint32_t Engine::Dial(const DialRequest& request, DialNotifier notifier, ConnectionHandle& handle) {
    handle = 0;
    PhonebookEntry entry;
    const uint32_t found = phonebook_.GetEntry(request.entryName, entry);
    if (found != kSuccess) return found;

    std::optional<DialUpDevice> device;
    // Takes the first device whose name matches; because EnumDevices sorts by port string, the
    // lowest port in that order wins when names repeat.
    for (const DialUpDevice& d : ras::EnumDevices(root_))
        if (d.name == entry.deviceName) {
            device = d;
            break;
        }
    if (!device) return kDeviceDoesNotExist;
    const std::optional<int> com = ComNumber(device->port);
    const std::optional<std::filesystem::path> tty =
        com ? platform::ResolveComDevice(root_, *com) : std::nullopt;
    if (!tty) return kDeviceDoesNotExist;

    auto c = std::make_shared<Connection>();
    c->handle = NewConnectionHandle();
    c->entryName = entry.name;
    c->device = *device;
    c->tty = *tty;
    c->entryOptions = entry.options;
    // A number in the request overrides the entry's number.
    c->number = request.phoneNumber.empty() ? entry.phoneNumber : request.phoneNumber;
    c->userName = request.userName;
    c->password = request.password;
    // The stored account is used only when both fields are empty; a user name given without a
    // password is kept as it is.
    if (c->userName.empty() && c->password.empty())
        if (auto stored = credentials_.Get(entry.name)) {
            c->userName = stored->userName;
            c->password = stored->password;
        }
    if (!IsDialableNumber(c->number)) return kInvalidParameter;
    c->notifier = std::move(notifier);
    // O_NONBLOCK keeps End's write from blocking, and O_CLOEXEC keeps the pipe out of programs
    // started by exec.
    if (::pipe2(c->wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return kPortNotAvailable;

    switch (c->port.Open(c->tty)) {
        case PortOpen::Opened:
            break;
        case PortOpen::Missing:
            return kDeviceDoesNotExist;
        case PortOpen::Busy:
        case PortOpen::Failed:
            return kPortNotAvailable;
    }
    c->port.SetWakeFd(c->wakePipe[0]);
    DebugLog(LEVEL_RAS, "dial %s on %s (%s), backend %s", c->entryName.c_str(),
             c->device.port.c_str(), c->tty.c_str(), PppBackendName(backend_));
    {
        std::lock_guard lock(mutex_);
        // Registered before the thread starts, so HangUp can find the connection as soon as Dial
        // returns the handle.
        connections_[c->handle] = c;
    }
    handle = c->handle;
    Connection* raw = c.get();
    // The raw pointer stays valid because the shared_ptr (in the map, or in the local copy held by
    // HangUp or the destructor) lives until End has joined this thread.
    c->thread = std::thread([this, raw] { Run(*raw); });
    return kSuccess;
}

void Engine::Fail(Connection& c, uint32_t state, uint32_t error) {
    DebugLog(LEVEL_RAS, "dial %s failed in state %u: error %u", c.entryName.c_str(), state, error);
    // The modem may still be dialling (no reply yet): make sure it lets go.
    if (error == kNoAnswer || error == kPppTimeout) (void)c.port.DropDtr(kDtrHoldMs);
    c.port.Close();
    c.password.clear();
    // No notification after a local stop: the caller already asked for the hang-up.
    if (!c.stop) Notify(c, state, error);
}

void Engine::Run(Connection& c) {
    platform::NameThisThread("zanto-dialline");
    Notify(c, kOpenPort);
    Notify(c, kPortOpened);
    Notify(c, kConnectDevice);
    ModemDialogue dialogue(c.port, options_.timeouts, c.stop);
    uint32_t error = dialogue.Initialise();
    if (error == kSuccess) error = dialogue.Dial(c.number);
    // Checked before the error, so a stop during dialling ends as a hang-up and not as a failure.
    if (c.stop) {
        HangUpLine(c);
        return;
    }
    if (error != kSuccess) return Fail(c, kConnectDevice, error);
    Notify(c, kDeviceConnected);
    Notify(c, kAllDevicesConnected);
    Notify(c, kAuthenticate);

    PppdSession pppd;
    // The session object exists for both backends, and every path below calls Stop on it.
    error = backend_ == PppBackend::Pppd ? BringUpPppd(c, pppd) : BringUpStandIn(c);
    // The password is cleared once bring-up is over, whatever the outcome.
    c.password.clear();
    if (c.stop) {
        pppd.Stop();
        HangUpLine(c);
        return;
    }
    if (error != kSuccess) {
        pppd.Stop();
        return Fail(c, kAuthenticate, error);
    }
    Notify(c, kAuthProject);
    // The start time and kConnected are set before the first Publish, so the first row other
    // processes see is connected with a duration near zero; kConnected is then the last
    // notification.
    c.connectedAtMs = NowMs();
    c.state = kConnected;
    Publish(c);
    DebugLog(LEVEL_RAS, "connected: %s", c.entryName.c_str());
    Notify(c, kConnected);

    const LineEnd end = backend_ == PppBackend::Pppd ? CarryPppd(c, pppd) : CarryStandIn(c);
    pppd.Stop();
    // With the carrier gone the modem has already dropped the line, so the port is only closed and
    // kPortDisconnected is recorded; every other end hangs up the modem.
    if (end == LineEnd::CarrierLost) {
        c.port.Close();
        c.error = kPortDisconnected;
    } else {
        HangUpLine(c);
    }
    // Final before the entry goes: whoever sees it gone (another program's
    // hang-up waits for that) reads the connection as ended.
    c.state = kDisconnectedState;
    // The Connection stays in connections_ until HangUp or the destructor, so GetConnectStatus
    // still reports kDisconnectedState for this handle.
    table_.Remove(c.handle);
    DebugLog(LEVEL_RAS, "disconnected: %s (%s)", c.entryName.c_str(),
             end == LineEnd::CarrierLost        ? "the line dropped"
             : end == LineEnd::RequestedByOther ? "another program asked"
                                                : "hung up");
}

uint32_t Engine::BringUpStandIn(Connection& c) {
    return StandInAuthenticate(c.port, c.userName, c.password, options_.timeouts.authMs, c.stop);
}

uint32_t Engine::BringUpPppd(Connection& c, PppdSession& pppd) {
    const std::optional<std::filesystem::path> path = FindPppd();
    if (!path) return kPppNoProtocols;
    // Done before pppd is started on the same tty path.
    c.port.AllowOtherOpens();
    const uint32_t started =
        pppd.Start(*path, c.tty, c.entryOptions, root_.RunDir() / "ras", c.userName, c.password);
    if (started != kSuccess) return started;
    const int64_t deadline = NowMs() + options_.timeouts.authMs;
    while (!c.stop && !pppd.IpUp()) {
        // Pump returning false means pppd has ended: its exit error is returned, or
        // kPppNoProtocols when there is none.
        if (!pppd.Pump(kLoopTickMs)) return pppd.ExitError() ? pppd.ExitError() : kPppNoProtocols;
        if (NowMs() > deadline) return kPppTimeout;
    }
    return kSuccess;
}

LineEnd Engine::CarryStandIn(Connection& c) {
    CarrierWatch watch;
    char buffer[4096];
    // lastCheck 0 makes the first pass check the table; lastPublish starts at now, so the next row
    // follows about a second after Run's Publish.
    int64_t lastCheck = 0, lastPublish = NowMs();
    for (;;) {
        if (c.stop) return LineEnd::HungUpByUs;
        if (TimeToCheck(lastCheck, kLoopTickMs) && OtherProcessAsked(c))
            return LineEnd::RequestedByOther;
        if (TimeToCheck(lastPublish, kPublishEveryMs)) Publish(c);
        // Waits at most one tick. A negative result ends the line as carrier loss; 0 (a time-out
        // or a wake) loops back to the stop check.
        const int n = c.port.Read(buffer, sizeof buffer, kLoopTickMs);
        if (n < 0) return LineEnd::CarrierLost;
        if (n == 0) continue;
        CarrierWatch::Result got = watch.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        if (!got.data.empty()) {
            // Counted as received, and as sent only when writing it back to the port succeeds.
            c.received += got.data.size();
            if (c.port.Write(got.data)) c.sent += got.data.size();
        }
        if (got.carrierLost) return LineEnd::CarrierLost;
    }
}

LineEnd Engine::CarryPppd(Connection& c, PppdSession& pppd) {
    int64_t lastCheck = 0, lastPublish = NowMs();
    for (;;) {
        if (c.stop) return LineEnd::HungUpByUs;
        if (TimeToCheck(lastCheck, kLoopTickMs) && OtherProcessAsked(c))
            return LineEnd::RequestedByOther;
        uint64_t sent = 0, received = 0;
        // The interface's totals replace the counters on each pass; when they cannot be read, the
        // last values stay.
        if (ReadInterfaceCounters(pppd.Interface(), sent, received)) {
            c.sent = sent;
            c.received = received;
        }
        if (TimeToCheck(lastPublish, kPublishEveryMs)) Publish(c);
        if (!pppd.Pump(kLoopTickMs)) return LineEnd::CarrierLost;
    }
}

void Engine::Publish(const Connection& c) const {
    ActiveConnection a;
    a.handle = c.handle;
    a.ownerPid = ::getpid();
    a.entryName = c.entryName;
    a.deviceType = c.device.type;
    a.deviceName = c.device.name;
    a.state = c.state;
    a.error = c.error;
    // Truncated to 32 bits, so the counts wrap after 4 GiB.
    a.bytesSent = static_cast<uint32_t>(c.sent - c.sentBase);
    a.bytesReceived = static_cast<uint32_t>(c.received - c.receivedBase);
    a.durationMs = static_cast<uint32_t>(NowMs() - c.connectedAtMs);
    (void)table_.Publish(a);
}

void Engine::HangUpLine(Connection& c) {
    if (!c.port.IsOpen()) return;
    // The wake fd is removed, so End's wake byte no longer cuts short the reads that wait for the
    // modem's reply.
    c.port.SetWakeFd(-1);
    bool done = false;
    if (options_.hangUp == HangUpMethod::DtrDrop && c.port.DropDtr(kDtrHoldMs)) {
        // The modem answers the drop with NO CARRIER; data may come before it.
        CarrierWatch watch;
        char buffer[4096];
        const int64_t deadline = NowMs() + options_.timeouts.hangUpMs;
        while (!done && NowMs() < deadline) {
            // Reads in 100 ms slices until NO CARRIER shows up, a read fails, or hangUpMs passes.
            const int n = c.port.Read(buffer, sizeof buffer, 100);
            if (n < 0) break;
            if (n > 0)
                done = watch.Feed(std::string_view(buffer, static_cast<size_t>(n))).carrierLost;
        }
    }
    if (!done) {
        // A flag that is never set, since c.stop is already true when we hang up; with c.stop the
        // escape dialogue would give up at once.
        const std::atomic<bool> never{false};
        ModemDialogue dialogue(c.port, options_.timeouts, never);
        done = dialogue.EscapeAndHangUp();
    }
    if (!done)
        DebugLog(LEVEL_RAS, "the modem did not confirm the hang-up of %s", c.entryName.c_str());
    // The port is closed whether or not the modem confirmed.
    c.port.Close();
}

uint32_t Engine::GetConnectStatus(ConnectionHandle handle, ConnectionStatus& out) const {
    // Local connections first; then rows published by other processes.
    if (auto c = Find(handle)) {
        out.state = c->state;
        out.error = c->error;
        out.deviceType = c->device.type;
        out.deviceName = c->device.name;
        return kSuccess;
    }
    if (auto other = table_.Get(handle)) {
        out.state = other->state;
        out.error = other->error;
        out.deviceType = other->deviceType;
        out.deviceName = other->deviceName;
        return kSuccess;
    }
    return kInvalidHandle;
}

uint32_t Engine::GetConnectionStatistics(ConnectionHandle handle, ConnectionStatistics& out) const {
    if (auto c = Find(handle)) {
        out.bytesSent = static_cast<uint32_t>(c->sent - c->sentBase);
        out.bytesReceived = static_cast<uint32_t>(c->received - c->receivedBase);
        const int64_t since = c->connectedAtMs;
        // Duration is reported only while the connection is up; after it ends, and before it is
        // up, it is 0.
        out.durationMs =
            since && c->state == kConnected ? static_cast<uint32_t>(NowMs() - since) : 0;
        return kSuccess;
    }
    if (auto other = table_.Get(handle)) {
        out.bytesSent = other->bytesSent;
        out.bytesReceived = other->bytesReceived;
        out.durationMs = other->durationMs;
        return kSuccess;
    }
    return kInvalidHandle;
}

uint32_t Engine::ClearConnectionStatistics(ConnectionHandle handle) {
    if (auto c = Find(handle)) {
        ClearCounters(*c);
        return kSuccess;
    }
    // Only the owner keeps the counters: it clears them within a tick.
    if (!table_.Get(handle)) return kInvalidHandle;
    // The owner picks this up in OtherProcessAsked, on its next check tick.
    table_.RequestClearStatistics(handle);
    return kSuccess;
}

uint32_t Engine::HangUp(ConnectionHandle handle) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mutex_);
        auto it = connections_.find(handle);
        if (it != connections_.end()) {
            c = it->second;
            // Erased under the lock, so a second HangUp of the same handle goes no further than
            // the table lookup below.
            connections_.erase(it);
        }
    }
    if (c) {
        End(*c);
        return kSuccess;
    }
    if (!table_.Get(handle)) return kInvalidHandle;
    table_.RequestHangUp(handle);
    // Polls every 50 ms until the owner removes its row: with the default 10000 ms, up to 200
    // polls, then kPending.
    for (int waited = 0; waited < options_.remoteHangUpWaitMs; waited += 50) {
        if (!table_.Get(handle)) return kSuccess;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return kPending;
}

}  // namespace

const char* PppBackendName(PppBackend backend) {
    switch (backend) {
        case PppBackend::Automatic:
            return "automatic";
        case PppBackend::Pppd:
            return "pppd";
        case PppBackend::LineStandIn:
            return "line stand-in";
    }
    // For a value outside the enum.
    return "";
}

PppBackend ChooseBackend(PppBackend asked, std::string* reason) {
    if (asked != PppBackend::Automatic) {
        if (reason) *reason = "asked for";
        return asked;
    }
    // A machine with pppd that dials the simulator (which speaks no PPP)
    // names the stand-in here; the run script does so.
    if (const char* named = std::getenv(kBackendVariable)) {
        const std::string_view choice(named);
        if (choice == "standin") {
            if (reason) *reason = std::string(kBackendVariable) + "=standin";
            return PppBackend::LineStandIn;
        }
        if (choice == "pppd") {
            if (reason) *reason = std::string(kBackendVariable) + "=pppd";
            return PppBackend::Pppd;
        }
    }
    if (PppdUsable()) {
        if (reason) *reason = "/dev/ppp and pppd are present";
        return PppBackend::Pppd;
    }
    if (reason)
        *reason = ::access("/dev/ppp", F_OK) != 0 ? "the kernel offers no /dev/ppp"
                                                  : "pppd is not installed";
    return PppBackend::LineStandIn;
}

std::unique_ptr<DialService> OpenDialService(const platform::MachineRoot& root, PppBackend backend,
                                             const DialServiceOptions& options) {
    std::string reason;
    const PppBackend chosen = ChooseBackend(backend, &reason);
    DebugLog(LEVEL_RAS, "dial-up backend: %s (%s)", PppBackendName(chosen), reason.c_str());
    // The engine gets the resolved backend, so Backend() never returns Automatic.
    return std::make_unique<Engine>(root, chosen, options);
}

std::unique_ptr<DialService> OpenDialService(const platform::MachineRoot& root,
                                             PppBackend backend) {
    return OpenDialService(root, backend, DialServiceOptions{});
}

}  // namespace ras
