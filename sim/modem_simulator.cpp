/*
 * Ties the simulated modem's parts together. Start installs the driver package, registers the
 * device and plugs it in, and Stop undoes this. Plugging opens three pty endpoints, registers
 * their COM numbers and a dial-up device, powers the state on and starts one server per interface;
 * unplugging takes these down in reverse order. deviceMutex_ guards the plugged and started state,
 * and the *Locked members expect the caller to hold it. The replug worker calls Unplug and Plug,
 * and the control server runs command lines against this simulator.
 */
#include "modem_simulator.h"

#include <cstdlib>

#include "control_commands.h"
#include "platform/machine_root.h"
#include "ras/devices.h"
#include "sim_log.h"

namespace zsim {

namespace {

constexpr const char* kRevision = "modemsim 1.0";

// What the AT interface reports: the maker, "HSDPA USB Modem " plus the product id, and a fixed
// revision.
AtIdentity IdentityOf(const ProductModel& model) {
    return AtIdentity{kMakerName, "HSDPA USB Modem " + model.productId, kRevision};
}

}  // namespace

// replug_ gets the unplug and plug actions, and the control server passes each line to
// ExecuteControlCommand on this simulator.
ModemSimulator::ModemSimulator(ProductModel model, ControlChannel control)
    : model_(std::move(model)),
      control_(control),
      handlers_(MakeModemHandlerTable()),
      replug_([this] { Unplug(); }, [this] { Plug(); }),
      controlServer_(
          [this](const std::string& line) { return ExecuteControlCommand(*this, line); }) {}

// Stop returns at once when the simulator was never started.
ModemSimulator::~ModemSimulator() {
    Stop();
}

// Fails with `error` when already started, when the control socket cannot be bound, or when the
// driver install or the first plug fails. Later failures stop the control server again, and a
// failed plug also removes the registrations and uninstalls the package.
bool ModemSimulator::Start(const platform::MachineRoot& root, std::string& error) {
    {
        std::lock_guard lock(deviceMutex_);
        if (started_) {
            error = "the simulator is already running";
            return false;
        }
        root_ = root.Path();
        if (control_ == ControlChannel::Enabled &&
            !controlServer_.Bind(ControlSocketPath(root), error))
            return false;
        registration_.emplace(model_, root);
        package_.emplace(root);
        // True means leftovers of an earlier run were cleared.
        if (registration_->RecoverStale())
            SimLog("cleared the device list left by an earlier simulator");
        // The driver package is installed before the modem is first plugged.
        if (!package_->Install(error)) {
            controlServer_.Stop();
            return false;
        }
        if (!PlugLocked(error)) {
            registration_->RemoveAll();
            package_->Uninstall();
            controlServer_.Stop();
            return false;
        }
        // Clears any quit request left from an earlier run before WaitForQuitRequest is polled.
        quitRequested_.Reset();
        started_ = true;
    }
    // Started after the lock is released, since both call back into members that take it.
    replug_.Start();
    if (control_ == ControlChannel::Enabled) controlServer_.Serve();
    return true;
}

void ModemSimulator::Stop() {
    {
        std::lock_guard lock(deviceMutex_);
        if (!started_) return;
    }
    // Neither thread may be joined while the device lock is held: both call in.
    controlServer_.Stop();
    replug_.Stop();
    // Taken again only after both threads are joined; started_ stays true until teardown is done.
    std::lock_guard lock(deviceMutex_);
    UnplugLocked();
    registration_->RemoveAll();
    package_->Uninstall();
    started_ = false;
}

// Returns false when already unplugged; it does not look at started_.
bool ModemSimulator::Unplug() {
    std::lock_guard lock(deviceMutex_);
    if (!plugged_) return false;
    UnplugLocked();
    return true;
}

bool ModemSimulator::Plug(std::string* error) {
    std::lock_guard lock(deviceMutex_);
    if (!started_) {
        if (error) *error = "the simulator is not running";
        return false;
    }
    std::string reason;
    // PlugLocked returns true at once if the modem is already plugged.
    const bool plugged = PlugLocked(reason);
    if (!plugged && error) *error = reason;
    return plugged;
}

bool ModemSimulator::IsPlugged() const {
    std::lock_guard lock(deviceMutex_);
    return plugged_;
}

std::optional<InterfaceComNumbers> ModemSimulator::ComNumbers() const {
    std::lock_guard lock(deviceMutex_);
    if (!plugged_) return std::nullopt;
    return comNumbers_;
}

std::optional<std::filesystem::path> ModemSimulator::TtyPath(UsbInterface usbInterface) const {
    std::lock_guard lock(deviceMutex_);
    if (!plugged_) return std::nullopt;
    // The slave side is the tty path a client opens; the master side feeds the servers.
    return endpoints_[static_cast<size_t>(usbInterface)].SlavePath();
}

DialUpCounters ModemSimulator::DialUp() const {
    std::lock_guard lock(deviceMutex_);
    // Zero counters while unplugged.
    return dialUpServer_ ? dialUpServer_->Counters() : DialUpCounters{};
}

bool ModemSimulator::DropDialUpCall() {
    std::lock_guard lock(deviceMutex_);
    // False when unplugged or when the dial-up server refuses the drop.
    return dialUpServer_ && dialUpServer_->RequestDrop();
}

// Any endpoint or registration failure closes all three endpoints before returning false. A failed
// dial-up device registration is only logged.
bool ModemSimulator::PlugLocked(std::string& error) {
    if (plugged_) return true;
    InterfaceTtys ttys;
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        if (!endpoints_[i].Open(&error)) {
            for (PtyEndpoint& endpoint : endpoints_) endpoint.Close();
            return false;
        }
        ttys[i] = endpoints_[i].SlavePath();
    }
    // registration_->Plug fills comNumbers_, which the dial-up port name and the log below use.
    if (!registration_->Plug(ttys, comNumbers_, error)) {
        for (PtyEndpoint& endpoint : endpoints_) endpoint.Close();
        return false;
    }
    // The modem interface is the machine's dial-up device while plugged.
    const std::string modemPort =
        "COM" + std::to_string(comNumbers_[static_cast<size_t>(UsbInterface::Modem)]);
    if (!ras::RegisterDevice(platform::MachineRoot(root_), {"modem", kDialUpDeviceName, modemPort}))
        SimLog("dial-up device %s not registered", modemPort.c_str());
    // Plugging in powers the modem up: it starts afresh, USIM included.
    state_.PowerOn();
    // Each server reads and writes the master side of its interface. The diagnostic server also
    // gets the fault and counter sets, plus a callback that asks replug_ for a replug after the
    // given delay.
    diagServer_ = std::make_unique<DiagServer>(
        endpoints_[static_cast<size_t>(UsbInterface::Diagnostic)].MasterFd(), handlers_, state_,
        faults_, counters_, [this](int replugAfterMs) { replug_.Request(replugAfterMs); });
    atServer_ = std::make_unique<AtServer>(
        endpoints_[static_cast<size_t>(UsbInterface::AtCommands)].MasterFd(), IdentityOf(model_));
    dialUpServer_ = std::make_unique<DialUpServer>(
        endpoints_[static_cast<size_t>(UsbInterface::Modem)].MasterFd(), state_);
    // The servers start only after all three are built.
    diagServer_->Start();
    atServer_->Start();
    dialUpServer_->Start();
    plugged_ = true;
    SimLog("plugged: MI_00 COM%d, MI_01 COM%d, MI_02 COM%d", comNumbers_[0], comNumbers_[1],
           comNumbers_[2]);
    return true;
}

void ModemSimulator::UnplugLocked() {
    if (!plugged_) return;
    // Cleared first, so the members that check plugged_ report unplugged from here on.
    plugged_ = false;
    // The ports hang up first, then the driver takes the device off its list.
    diagServer_->Stop();
    atServer_->Stop();
    dialUpServer_->Stop();
    // The servers are destroyed only after all three have stopped.
    diagServer_.reset();
    atServer_.reset();
    dialUpServer_.reset();
    for (PtyEndpoint& endpoint : endpoints_) endpoint.Close();
    // Removed by the same COM name PlugLocked registered, so comNumbers_ must still hold it here.
    ras::UnregisterDevice(
        platform::MachineRoot(root_),
        "COM" + std::to_string(comNumbers_[static_cast<size_t>(UsbInterface::Modem)]));
    registration_->Unplug();
    // Zeroed only after the dial-up device and the registration are removed.
    comNumbers_.fill(0);
    SimLog("unplugged");
}

}  // namespace zsim
