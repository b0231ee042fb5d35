// zanto-modemsim: the modem simulator program (see sim/README.md).
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "background_start.h"
#include "control_protocol.h"
#include "modem_simulator.h"
#include "platform/machine_root.h"
#include "program_options.h"
#include "scenario_parser.h"
#include "scenario_presets.h"
#include "sim_log.h"

namespace {

using namespace zsim;

// How long each wait for an ending signal lasts between checks for a quit request, so a quit
// request is noticed within about 200 ms.
constexpr uint32_t kQuitPollMs = 200;

// Builds the text reported after a good start: the root, the product, one line per interface and
// how to reach the control channel. It is printed in the foreground or sent to the parent in
// background mode.
std::string StartupReport(const ModemSimulator& simulator) {
    // Indexed by interface number, in the same order as the UsbInterface cast below.
    static constexpr const char* kRoles[kInterfaceCount] = {"AT commands", "modem (dial-up)",
                                                            "diagnostic"};
    std::string report = "machine root: " + simulator.Root().string() + "\n";
    report += "modem: product " + simulator.Model().productId + ", driver service " +
              simulator.Model().serviceName + "\n";
    const std::optional<InterfaceComNumbers> numbers = simulator.ComNumbers();
    // Checking `numbers` in the loop condition leaves out every interface line while the modem is
    // unplugged.
    for (size_t i = 0; i < kInterfaceCount && numbers; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        char line[256];
        // %-16s pads the role so the COM numbers line up. A missing tty path prints as empty
        // parentheses.
        std::snprintf(line, sizeof line, "%s %-16s COM%d (%s)\n", InterfaceTag(usbInterface),
                      kRoles[i], (*numbers)[i],
                      simulator.TtyPath(usbInterface).value_or("").c_str());
        report += line;
    }
    report += "control: zanto-modemsim-ctl --root " + simulator.Root().string() +
              " help   (socket " +
              ControlSocketPath(platform::MachineRoot(simulator.Root())).string() + ")\n";
    return report;
}

// Blocks the ending signals in every thread; the main loop takes them.
sigset_t BlockEndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Returns when a quit request is seen (a zero-timeout check) or when a blocked ending signal
// arrives during a kQuitPollMs wait.
void WaitForEnd(ModemSimulator& simulator, const sigset_t& signals) {
    // 200 ms written as 0 s and 200000000 ns.
    const timespec tick{0, static_cast<long>(kQuitPollMs) * 1000000L};
    while (!simulator.WaitForQuitRequest(0)) {
        // sigtimedwait gives the signal number, or -1 on timeout or interruption; on -1 the loop
        // simply checks again.
        const int taken = ::sigtimedwait(&signals, nullptr, &tick);
        if (taken > 0) {
            SimLog("signal %d: ending", taken);
            return;
        }
    }
    SimLog("quit requested: ending");
}

}  // namespace

// Exit code 2 means bad options, an unknown product or preset, or scenario errors. Exit code 1
// means the simulator failed to start, and 0 means help was shown or the run ended normally.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<ProgramOptions> options =
        ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "zanto-modemsim: %s\n%s", error.c_str(), kProgramUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(kProgramUsage, stdout);
        return 0;
    }
    const std::optional<ProductModel> model = ProductModelFor(options->product);
    if (!model) {
        std::fprintf(stderr, "zanto-modemsim: unknown product '%s'\n", options->product.c_str());
        return 2;
    }
    // --root wins over the root taken from the environment.
    const platform::MachineRoot root = options->root ? platform::MachineRoot(*options->root)
                                                     : platform::MachineRoot::FromEnvironment();

    // The scenario starts from defaults, a preset replaces it, and a scenario file is then loaded
    // into it, preset included.
    ScenarioData scenario;
    if (options->scenarioPreset) {
        std::vector<ScenarioError> errors;
        const std::optional<ScenarioData> preset =
            ScenarioPreset(*options->scenarioPreset, &errors);
        for (const ScenarioError& problem : errors)
            std::fprintf(stderr, "zanto-modemsim: preset %s: %s\n",
                         options->scenarioPreset->c_str(), problem.ToString().c_str());
        if (!preset) {
            // If there are no errors but also no preset, the name is unknown; otherwise the errors
            // printed above explain the failure.
            if (errors.empty())
                std::fprintf(stderr, "zanto-modemsim: unknown preset '%s'; presets: %s\n",
                             options->scenarioPreset->c_str(), ScenarioPresetList().c_str());
            return 2;
        }
        scenario = *preset;
    }
    if (options->scenario) {
        const std::vector<ScenarioError> errors = LoadScenarioFile(*options->scenario, scenario);
        for (const ScenarioError& problem : errors)
            std::fprintf(stderr, "zanto-modemsim: %s: %s\n", options->scenario->c_str(),
                         problem.ToString().c_str());
        if (!errors.empty()) return 2;
    }

    ::signal(SIGPIPE, SIG_IGN);
    // In background mode the process detaches first and keeps a descriptor for telling the parent
    // how the start went; -1 means foreground.
    const int reportFd = options->runMode == RunMode::Background ? DetachIntoBackground() : -1;
    // Masked before the simulator creates any thread, because new threads inherit the mask. A
    // thread created earlier could take the signal, and WaitForEnd would never see it.
    const sigset_t endingSignals = BlockEndingSignals();
    EnableSimLog(options->verbose);

    ModemSimulator simulator(*model);
    // The scenario goes into the state before Start, which plugs the modem and powers it on.
    simulator.State().Replace(scenario);
    const bool started = simulator.Start(root, error);
    const std::string report =
        started ? StartupReport(simulator) : "zanto-modemsim: " + error + "\n";
    if (reportFd >= 0) {
        ReportToParent(reportFd, started ? StartOutcome::Ready : StartOutcome::Failed, report,
                       root.RunDir() / "modemsim.log");
    } else {
        std::fputs(report.c_str(), started ? stdout : stderr);
        // Flushes every stream so the report is out before the long wait.
        std::fflush(nullptr);
    }
    if (!started) return 1;

    WaitForEnd(simulator, endingSignals);
    simulator.Stop();
    return 0;
}
