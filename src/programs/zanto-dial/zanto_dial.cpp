// zanto-dial: dials, shows and hangs up a dial-up entry from outside the
// program, as a person would with the system's own dial-up window.
//
//   zanto-dial [--root DIR] [--backend auto|pppd|standin] dial ENTRY [--create]
//              [--number N] [--user NAME] [--password-stdin]
//   zanto-dial [--root DIR] status
//   zanto-dial [--root DIR] hangup ENTRY
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine_root.h"
#include "ras/dial_engine.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"

namespace {

// The exit statuses named in the usage text.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Used only when --create makes a missing entry without --number.
constexpr const char* kDefaultNumber = "*98#";

// Holds the number of the last SIGINT, SIGTERM or SIGHUP; the Dial loops treat any non-zero value
// as a stop request.
volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void PrintUsage(std::ostream& out) {
    out << "usage: zanto-dial [--root DIR] [--backend auto|pppd|standin] COMMAND ...\n"
           "  dial ENTRY [--create] [--number N] [--user NAME] [--password-stdin]\n"
           "        dials ENTRY and keeps the connection until Ctrl-C or until another\n"
           "        program hangs it up; --create makes the entry on the first modem\n"
           "        device when it is missing (number "
        << kDefaultNumber
        << " unless --number);\n"
           "        --password-stdin reads the password from the first line of stdin\n"
           "        (without --user and it, the entry's stored account is used)\n"
           "  status                 every connection of every program on the machine root\n"
           "  hangup ENTRY           hangs up the connections of ENTRY, whoever owns them\n"
           "Exit status: 0 done, 1 failed, 2 bad usage.\n";
}

// For example, "error N: " followed by the text that GetErrorText fills in.
std::string Describe(uint32_t error) {
    std::string text;
    ras::GetErrorText(error, 0, text);
    return "error " + std::to_string(error) + ": " + text;
}

struct DialOptions {
    std::string entry;
    bool create = false;
    std::optional<std::string> number;
    std::string user;
    bool passwordFromStdin = false;
};

// An existing entry is left untouched. Otherwise the entry is created on the first device whose
// type is "modem" (case ignored). kAlreadyExists is also taken as success.
int CreateEntryIfMissing(ras::DialService& service, const DialOptions& options) {
    ras::PhonebookEntry existing;
    if (service.GetEntry(options.entry, existing) == ras::kSuccess) return kExitDone;
    for (const ras::DialUpDevice& device : service.EnumDevices()) {
        if (strcasecmp(device.type.c_str(), "modem") != 0) continue;
        ras::PhonebookEntry entry;
        entry.name = options.entry;
        entry.deviceType = device.type;
        entry.deviceName = device.name;
        entry.phoneNumber = options.number.value_or(kDefaultNumber);
        entry.netProtocols = 4;
        entry.framingProtocol = 1;
        const uint32_t result = service.CreateEntry(entry);
        if (result != ras::kSuccess && result != ras::kAlreadyExists) {
            std::cerr << "zanto-dial: cannot create the entry: " << Describe(result) << "\n";
            return kExitFailed;
        }
        std::cout << "created entry \"" << options.entry << "\" on " << device.name << " ("
                  << device.port << ")\n";
        return kExitDone;
    }
    std::cerr << "zanto-dial: no modem device is registered\n";
    return kExitFailed;
}

// Works in two phases. First it waits for the notifier to report a connection or an error. Then it
// polls the connection every 100 ms until a stop signal arrives or the connection ends.
int Dial(ras::DialService& service, const DialOptions& options) {
    if (options.create) {
        const int created = CreateEntryIfMissing(service, options);
        if (created != kExitDone) return created;
    }
    ras::DialRequest request;
    request.entryName = options.entry;
    // Without --number the request carries an empty number.
    request.phoneNumber = options.number.value_or("");
    request.userName = options.user;
    // Only the first line of stdin is read; at end of input the command ends with the usage
    // status.
    if (options.passwordFromStdin && !std::getline(std::cin, request.password)) {
        std::cerr << "zanto-dial: no password on stdin\n";
        return kExitUsage;
    }

    std::mutex mutex;
    // Written by the notifier and read by the wait loop, always under mutex.
    uint32_t finalState = 0, finalError = 0;
    bool finished = false;
    auto notifier = [&](uint32_t state, uint32_t error, uint32_t) {
        std::lock_guard lock(mutex);
        std::printf("state %u%s\n", state, error ? (" " + Describe(error)).c_str() : "");
        std::fflush(stdout);
        // Any error, or reaching kConnected, ends the first phase; other states are only printed.
        if (error || state == ras::kConnected) {
            finalState = state;
            finalError = error;
            finished = true;
        }
    };
    ras::ConnectionHandle handle = 0;
    const uint32_t started = service.Dial(request, notifier, handle);
    // The password is overwritten in place right after Dial returns, whether or not the dial
    // started.
    request.password.assign(request.password.size(), '\0');
    if (started != ras::kSuccess) {
        std::cerr << "zanto-dial: " << Describe(started) << "\n";
        return kExitFailed;
    }
    // Checks finished first, then the stop signal, then sleeps 100 ms.
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (finished) break;
        }
        // A stop before the connection is made hangs up and counts as a failure.
        if (g_stopSignal) {
            service.HangUp(handle);
            std::cout << "dial cancelled\n";
            return kExitFailed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The handle is hung up even after an error before the command fails.
    if (finalError) {
        service.HangUp(handle);
        return kExitFailed;
    }
    std::printf("connected handle %llu (backend %s)\n", static_cast<unsigned long long>(handle),
                ras::PppBackendName(service.Backend()));
    std::fflush(stdout);

    // ticks counts 100 ms polls, so statistics print every 50 polls, about every 5 seconds.
    int ticks = 0;
    for (;;) {
        if (g_stopSignal) {
            service.HangUp(handle);
            std::cout << "hung up\n";
            return kExitDone;
        }
        ras::ConnectionStatus status;
        // A failed status query also ends the loop. A non-zero status.error is reported as a
        // dropped line with status 1; otherwise the line counts as hung up by another program,
        // with status 0.
        if (service.GetConnectStatus(handle, status) != ras::kSuccess ||
            status.state == ras::kDisconnectedState) {
            const bool dropped = status.error != 0;
            service.HangUp(handle);
            std::cout << (dropped ? "disconnected: the line dropped\n"
                                  : "disconnected: hung up by another program\n");
            return dropped ? kExitFailed : kExitDone;
        }
        if (++ticks % 50 == 0) {
            ras::ConnectionStatistics statistics;
            if (service.GetConnectionStatistics(handle, statistics) == ras::kSuccess) {
                std::printf("received %u sent %u duration %u ms\n", statistics.bytesReceived,
                            statistics.bytesSent, statistics.durationMs);
                std::fflush(stdout);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Lists every connection that EnumConnections returns, with its owner's pid, and always ends with
// status 0.
int Status(ras::DialService& service) {
    const std::vector<ras::ActiveConnection> all = service.EnumConnections();
    if (all.empty()) std::cout << "no connection\n";
    for (const ras::ActiveConnection& c : all)
        std::printf(
            "handle %llu entry \"%s\" device \"%s\" state 0x%X owner %d received %u sent "
            "%u duration %u ms\n",
            static_cast<unsigned long long>(c.handle), c.entryName.c_str(), c.deviceName.c_str(),
            c.state, static_cast<int>(c.ownerPid), c.bytesReceived, c.bytesSent, c.durationMs);
    return kExitDone;
}

// Entry names match without regard to case. Every matching connection is hung up, whoever owns it.
// The result is 1 when nothing matches or any hang-up fails; for example, 3 found with 1 failure
// gives 1.
int HangUpEntry(ras::DialService& service, const std::string& entry) {
    int found = 0, failed = 0;
    for (const ras::ActiveConnection& c : service.EnumConnections()) {
        if (strcasecmp(c.entryName.c_str(), entry.c_str()) != 0) continue;
        ++found;
        const uint32_t result = service.HangUp(c.handle);
        if (result == ras::kSuccess) {
            std::cout << "hung up handle " << c.handle << "\n";
        } else {
            ++failed;
            std::cerr << "zanto-dial: handle " << c.handle << ": " << Describe(result) << "\n";
        }
    }
    if (found == 0) {
        std::cerr << "zanto-dial: no connection of entry \"" << entry << "\"\n";
        return kExitFailed;
    }
    return failed ? kExitFailed : kExitDone;
}

}  // namespace

// The global options must come before the command: the first argument that is not one of them is
// taken as the command.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<platform::MachineRoot> root;
    ras::PppBackend backend = ras::PppBackend::Automatic;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        if (args[i] == "--root" && i + 1 < args.size()) {
            root.emplace(args[++i]);
        } else if (args[i] == "--backend" && i + 1 < args.size()) {
            const std::string& name = args[++i];
            if (name == "auto") {
                backend = ras::PppBackend::Automatic;
            } else if (name == "pppd") {
                backend = ras::PppBackend::Pppd;
            } else if (name == "standin") {
                backend = ras::PppBackend::LineStandIn;
            } else {
                PrintUsage(std::cerr);
                return kExitUsage;
            }
        } else if (args[i] == "--help" || args[i] == "-h") {
            PrintUsage(std::cout);
            return kExitDone;
        } else {
            break;
        }
    }
    // Only options were given, and no command.
    if (i >= args.size()) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // --root takes precedence over the root named by the environment.
    const platform::MachineRoot machine = root ? *root : platform::MachineRoot::FromEnvironment();
    platform::UseMachineRoot(machine);

    // Installed before any command runs, so a signal during a dial is seen by the polling loops
    // and does not end the process.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    const std::string command = args[i++];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i), args.end());
    std::string reason;
    // Automatic is resolved here; the reason is printed only for dial.
    const ras::PppBackend chosen = ras::ChooseBackend(backend, &reason);
    std::unique_ptr<ras::DialService> service = ras::OpenDialService(machine, chosen);

    // status and hangup need exact argument counts; any other form falls through to the usage
    // text.
    if (command == "status" && rest.empty()) return Status(*service);
    if (command == "hangup" && rest.size() == 1) return HangUpEntry(*service, rest[0]);
    if (command == "dial" && !rest.empty()) {
        DialOptions options;
        options.entry = rest[0];
        // The options after ENTRY may come in any order; an unknown option or one missing its
        // value ends with the usage status.
        for (size_t k = 1; k < rest.size(); ++k) {
            if (rest[k] == "--create") {
                options.create = true;
            } else if (rest[k] == "--number" && k + 1 < rest.size()) {
                options.number = rest[++k];
            } else if (rest[k] == "--user" && k + 1 < rest.size()) {
                options.user = rest[++k];
            } else if (rest[k] == "--password-stdin") {
                options.passwordFromStdin = true;
            } else {
                PrintUsage(std::cerr);
                return kExitUsage;
            }
        }
        std::printf("backend %s (%s)\n", ras::PppBackendName(chosen), reason.c_str());
        std::fflush(stdout);
        return Dial(*service, options);
    }
    PrintUsage(std::cerr);
    return kExitUsage;
}
