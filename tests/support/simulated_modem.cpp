/*
 * Thin wrapper over a modem simulator whose machine root is its own TempMachineRoot. Scenario
 * edits go to the simulator's state, and Start hands the simulator that root. The destructor calls
 * Stop, so a test that returns early leaves nothing running.
 */
#include "support/simulated_modem.h"

#include "scenario_presets.h"

namespace testsupport {

SimulatedModem::SimulatedModem(zsim::ProductModel model, zsim::ControlChannel control)
    : simulator_(std::move(model), control) {}

SimulatedModem::~SimulatedModem() {
    Stop();
}

bool SimulatedModem::UsePreset(const std::string& name, std::string& error) {
    const std::optional<zsim::ScenarioData> preset = zsim::ScenarioPreset(name);
    if (!preset) {
        error = "no preset " + name;
        return false;
    }
    simulator_.State().Replace(*preset);
    return true;
}

bool SimulatedModem::Set(const std::string& key, const std::string& value, std::string& error) {
    return simulator_.State().Set(key, value, error);
}

bool SimulatedModem::Start(std::string& error) {
    return simulator_.Start(root_.Root(), error);
}

void SimulatedModem::Stop() {
    simulator_.Stop();
}

int SimulatedModem::ComNumber(zsim::UsbInterface usbInterface) const {
    const std::optional<zsim::InterfaceComNumbers> numbers = simulator_.ComNumbers();
    // The optional holds one COM number per interface, indexed by the enum's value; when it is
    // empty the interface reads as 0.
    return numbers ? (*numbers)[static_cast<size_t>(usbInterface)] : 0;
}

}  // namespace testsupport
