// zanto-console: runs the command worker against the modem of the machine
// root and prints what the main window would show. Options:
//   --log MASK     log levels to print (decimal; default 2047 less the status dump)
//   --seconds N    stop after N seconds (default: run until end of input / Ctrl+C)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "modem/comm_port_link.h"
#include "modem/command_worker.h"
#include "platform/machine_root.h"
#include "platform/root_check.h"
#include "programs/console/console_view.h"
#include "settings/settings_file.h"
#include "startup/application.h"
#include "status/indicator_view.h"
#include "status/modem_status_display.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t mask = 0x7FF & ~0x100u;
    long seconds = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            mask = zlog::ParseMaskText(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::strtol(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: %s [--log MASK] [--seconds N]\n", argv[0]);
            return 2;
        }
    }
    if (const auto root = platform::MachineRoot::Path();
        auto problem = platform::CheckMachineRoot(root)) {
        std::fprintf(stderr, "%s\n",
                     app::UnusableRootText(root.string(), problem->Describe()).c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    app::ConsoleView view;
    app::ConsoleLogSink sink(stdout);
    zlog::LogState& log = zlog::State();
    log.sink.store(&sink);
    log.levelMask.store(mask);
    log.writingSuspended.store(0);
    log.screenVisible.store(true);

    modem::ModemState state;
    state.manualNetworkSelection.store(settings::Read(settings::kManualNetworkSelection) == "1");
    modem::CommPortLink link;
    // The worker draws through the indicator state (stored codes, status
    // texts, the tray icon) and hands every status reply to the status rules.
    app::IndicatorView indicators(view, state);
    app::ModemStatusDisplay statusDisplay;
    modem::CommandWorker worker(
        {state, indicators, link, modem::SystemClock(), view, &statusDisplay});
    // The main window's InitMember: at start, before every restart.
    auto initMember = [&state, &indicators] {
        state.engineeringViewShown.store(false);
        state.textOwnership.store(0);
        state.usimNetworkClass.store(0);
        state.usimPresent.store(true);
        indicators.Reset();
    };
    initMember();
    worker.SetInitMember(initMember);
    worker.SetIndicatorReset([&indicators] { indicators.Reset(); });
    int restarts = 0;
    if (!worker.UserDmRestart()) {
        std::fprintf(stdout, "no modem: the diagnostic port could not be opened\n");
        log.sink.store(nullptr);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    auto nextCallTick = start;
    while (!stopRequested && !view.ExitRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = std::chrono::steady_clock::now();
        if (seconds >= 0 && now - start >= std::chrono::seconds(seconds)) break;
        // The main window's timer 104: the call-duration line once a second.
        if (!view.CallTimerRunning()) {
            nextCallTick = now + std::chrono::seconds(1);
        } else if (now >= nextCallTick) {
            nextCallTick += std::chrono::seconds(1);
            indicators.InfoLine(statusDisplay.CallDuration().Tick());
        }
        // The main window's timer 105: restart after a failure, twice at most.
        if (view.RestartRequested() && !worker.WorkerRunning()) {
            if (restarts++ < 2) {
                initMember();
                worker.UserDmRestart();
            }
        }
    }
    worker.StopDmWorker();
    worker.JoinWorker();
    log.screenVisible.store(false);
    log.sink.store(nullptr);
    return 0;
}
