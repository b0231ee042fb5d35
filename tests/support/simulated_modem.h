// The simulated modem of a test: a modem simulator on a temporary machine
// root of its own (installed as the process's root), started from a preset
// or the defaults and stopped with the fixture. The one simulator fixture of
// every suite that runs against the simulated modem.
#pragma once

#include <string>

#include "modem_simulator.h"
#include "support/temp_machine_root.h"

namespace testsupport {

class SimulatedModem {
  public:
    explicit SimulatedModem(
        zsim::ProductModel model = *zsim::ProductModelFor(zsim::kDefaultProduct),
        zsim::ControlChannel control = zsim::ControlChannel::Enabled);
    ~SimulatedModem();
    SimulatedModem(const SimulatedModem&) = delete;
    SimulatedModem& operator=(const SimulatedModem&) = delete;

    // The scenario the modem answers from; false (with the reason) for an
    // unknown preset or key.
    bool UsePreset(const std::string& name, std::string& error);
    bool Set(const std::string& key, const std::string& value, std::string& error);

    // Registers and plugs the modem in the root; false with the reason.
    bool Start(std::string& error);
    void Stop();

    // The COM number of an interface while plugged, else 0.
    int ComNumber(zsim::UsbInterface usbInterface) const;

    TempMachineRoot& Root() { return root_; }
    zsim::ModemSimulator& Simulator() { return simulator_; }

  private:
    TempMachineRoot root_;  // first: the simulator's registration lives in it
    zsim::ModemSimulator simulator_;
};

}  // namespace testsupport
