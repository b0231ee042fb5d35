// The simulated modem as a whole: its driver package installed in a machine
// root, three pty interfaces registered there as the modem's USB driver would
// register them, the diagnostic and AT protocols behind them, the scenario
// they answer from, the fault injector and the control channel. Tests run it
// in-process; the program zanto-modemsim wraps it.
//
// The simulator works on the machine root it is started with and never
// changes the process's own root or environment.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "at_server.h"
#include "control_server.h"
#include "device_model.h"
#include "diag_handler_table.h"
#include "diag_server.h"
#include "dialup_server.h"
#include "fault_injector.h"
#include "platform/event.h"
#include "pty_endpoint.h"
#include "replug_scheduler.h"
#include "scenario_state.h"

namespace zsim {

enum class ControlChannel { Enabled, Disabled };

// The name the modem interface is registered under among the dial-up devices.
inline constexpr const char* kDialUpDeviceName = "Velmora HSDPA USB Modem";

class ModemSimulator {
  public:
    explicit ModemSimulator(ProductModel model = *ProductModelFor(kDefaultProduct),
                            ControlChannel control = ControlChannel::Enabled);
    ~ModemSimulator();
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;

    // Registers and plugs the modem in `root` and opens the control channel.
    // False, with the reason, when the root is taken by another simulator or
    // the device cannot be registered.
    bool Start(const platform::MachineRoot& root, std::string& error);
    // Unplugs and removes everything the simulator registered.
    void Stop();

    // The program's open ports see a hang-up; the device list empties.
    bool Unplug();
    // New ptys, maybe other COM numbers. True when plugged afterwards.
    bool Plug(std::string* error = nullptr);
    bool IsPlugged() const;
    // No unplug or re-plug of the unplug fault is under way or waiting.
    bool ReplugIdle() const { return replug_.Idle(); }

    // While plugged: the COM numbers of MI_00, MI_01, MI_02 and their ttys.
    std::optional<InterfaceComNumbers> ComNumbers() const;
    std::optional<std::filesystem::path> TtyPath(UsbInterface usbInterface) const;

    const ProductModel& Model() const { return model_; }
    // Valid once started.
    const DriverRegistration& Registration() const { return *registration_; }
    const DriverPackage& Package() const { return *package_; }
    const std::filesystem::path& Root() const { return root_; }
    ScenarioState& State() { return state_; }
    FaultInjector& Faults() { return faults_; }
    const DiagCounters& Counters() const { return counters_; }
    // The dial-up line of MI_01: its counters (all zero while unplugged) and
    // the control channel's drop (false when no call is up).
    DialUpCounters DialUp() const;
    bool DropDialUpCall();

    // The quit command of the control channel; the owner stops the simulator.
    void RequestQuit() { quitRequested_.Set(); }
    bool WaitForQuitRequest(uint32_t timeoutMs) { return quitRequested_.Wait(timeoutMs); }

  private:
    bool PlugLocked(std::string& error);
    void UnplugLocked();

    const ProductModel model_;
    const ControlChannel control_;
    const DiagHandlerTable handlers_;
    ScenarioState state_;
    FaultInjector faults_;
    DiagCounters counters_;
    std::optional<DriverRegistration> registration_;
    std::optional<DriverPackage> package_;
    std::filesystem::path root_;
    platform::Event quitRequested_;

    mutable std::mutex deviceMutex_;  // guards everything below
    bool started_ = false;
    bool plugged_ = false;
    std::array<PtyEndpoint, kInterfaceCount> endpoints_;
    InterfaceComNumbers comNumbers_{};
    std::unique_ptr<DiagServer> diagServer_;
    std::unique_ptr<AtServer> atServer_;
    std::unique_ptr<DialUpServer> dialUpServer_;

    ReplugScheduler replug_;
    ControlServer controlServer_;
};

}  // namespace zsim
