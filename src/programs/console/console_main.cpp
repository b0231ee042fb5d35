// zanto-console: runs the modem session against the modem of the machine
// root and prints what the main window would show. Options:
//   --log MASK     log levels to print (decimal; default 2047 less the status dump)
//   --seconds N    stop after N seconds (default: run until end of input / Ctrl+C)
//   --connect      press "인터넷 연결" as soon as the modem is ready
//   --database F   HSDPA.mdb: once the modem is polled, synchronise its messages
//                  and USIM phone book into F and print them
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/machine_root.h"
#include "platform/root_check.h"
#include "programs/console/console_sync.h"
#include "programs/console/console_view.h"
#include "ras/dial_service.h"
#include "session/modem_session.h"
#include "startup/application.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t mask = 0x7FF & ~0x100u;
    long seconds = -1;
    bool connect = false;
    std::string database;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            mask = zlog::ParseMaskText(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--connect") == 0)
            connect = true;
        else if (std::strcmp(argv[i], "--database") == 0 && i + 1 < argc)
            database = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--log MASK] [--seconds N] [--connect] [--database FILE]\n",
                         argv[0]);
            return 2;
        }
    }
    const platform::MachineRoot root = platform::MachineRoot::FromEnvironment();
    if (auto problem = platform::CheckMachineRoot(root.Folder())) {
        std::fprintf(stderr, "%s\n",
                     app::UnusableRootText(root.Folder().string(), problem->Describe()).c_str());
        return 1;
    }
    platform::UseMachineRoot(root);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    app::ConsoleView view;
    app::ConsoleLogSink sink(stdout);
    zlog::LogState& log = zlog::State();
    log.sink.store(&sink);
    log.levelMask.store(mask);
    log.writingSuspended.store(0);
    log.screenVisible.store(true);

    // The same modem session as the main window's, drawing through the
    // text view.
    std::unique_ptr<ras::DialService> dialService = ras::OpenDialService(root);
    session::ModemSession session(session::SessionEnvironment{
        .view = view, .boxes = view, .databasePath = database, .dialService = dialService.get()});
    session.Prepare();
    if (!session.Start()) {
        std::fprintf(stdout, "no modem: the diagnostic port could not be opened\n");
        log.sink.store(nullptr);
        return 1;
    }
    if (!database.empty() && !app::SyncAndPrintStores(session))
        std::fprintf(stdout, "the modem did not finish its start-up; nothing synchronised\n");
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
            session.TickCallDuration();
        }
        // The main window's timer 105: restart after a failure.
        if (view.RestartRequested()) session.RestartAfterFailure();
        // "인터넷 연결" pressed once the modem is ready (until then it is
        // ignored); once only when it was refused for another reason.
        if (connect && session.OnConnectButton() != dialup::ConnectOutcome::Ignored)
            connect = false;
    }
    session.Stop();
    log.screenVisible.store(false);
    log.sink.store(nullptr);
    return 0;
}
