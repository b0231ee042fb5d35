/*
 * Helpers behind the worker-simulator tests: log capture, request naming, the thread list and
 * WorkerSimTest's lifetime. The constructor lets every log level through, installs the capture
 * sink and counts reconnect-timer starts through the fake view. TearDown stops and joins the
 * worker before removing the sink, and it prints requests, view calls and log lines only when the
 * test failed. PollingSince and FireReconnectTimer read the request log and the shared state so
 * the test thread can wait for polling and play the reconnect timer.
 */
#include "modem/integration/worker_sim_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/machine_root.h"
#include "scenario_presets.h"

namespace integ {

namespace {

// Stored as the log's level mask so that lines of every level reach the capture.
constexpr uint32_t kAllLogLevels = 0x7FF;
constexpr size_t kPrintedLogLines = 400;
constexpr size_t kPrintedViewCalls = 120;
// The status poll and the clock read that PollingSince looks for.
constexpr uint8_t kFamilyStatus = 0xCF;
constexpr uint16_t kSubStatus = 0x0001;
constexpr uint16_t kSubGetTime = 0x0014;

}  // namespace

// The mutex is taken because the worker thread adds lines while the test thread searches them.
bool LogCapture::Contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::string CommandName(const zsim::DiagCommand& command) {
    char text[16];
    // Sub-commands above 0xFF take four hex digits and the others take two. For example, {0xCF,
    // 0x18} gives "CF 18" and {0x20, 0x3100} gives "20 3100".
    if (command.subCommand > 0xFF)
        std::snprintf(text, sizeof text, "%02X %04X", command.family, command.subCommand);
    else
        std::snprintf(text, sizeof text, "%02X %02X", command.family, command.subCommand);
    return text;
}

std::vector<std::string> Collapsed(const std::vector<zsim::DiagCommand>& commands) {
    std::vector<std::string> names;
    for (const zsim::DiagCommand& command : commands) {
        std::string name = CommandName(command);
        // Only adjacent repeats merge: CF 01, CF 01, CF 18, CF 01 becomes CF 01, CF 18, CF 01.
        if (names.empty() || names.back() != name) names.push_back(std::move(name));
    }
    return names;
}

std::set<pid_t> ProcessThreads() {
    std::set<pid_t> threads;
    std::error_code ec;
    // Each entry is named by a thread id. With the error_code overload, a failed open yields an
    // empty set instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec))
        threads.insert(static_cast<pid_t>(std::atol(entry.path().filename().c_str())));
    return threads;
}

WorkerSimTest::WorkerSimTest()
    : modem_(*zsim::ProductModelFor(zsim::kDefaultProduct), zsim::ControlChannel::Disabled),
      worker_({state_, view_, link_, modem::SystemClock(), boxes_, nullptr,
               modem::Threading::Threaded}) {
    zlog::LogState& log = zlog::State();
    log.levelMask.store(kAllLogLevels);
    log.writingSuspended.store(0);
    log.screenVisible.store(true);
    zlog::InstallSink(&log_);
    // Only reconnect-timer starts are counted. The counter is atomic because the test thread reads
    // it while the worker may start timers.
    view_.OnStartTimer([this](int timerId, uint32_t) {
        if (timerId == modem::kTimerReconnect) ++reconnectTimerStarts_;
    });
}

void WorkerSimTest::TearDown() {
    // The worker is stopped and joined first, so nothing writes to the log or view after the sink
    // is removed.
    worker_.StopDmWorker();
    worker_.JoinWorker();
    zlog::UninstallSink(&log_);
    zlog::State().screenVisible.store(false);
    view_.OnStartTimer(nullptr);
    if (HasFailure()) PrintDiagnostics();
    simulator_.Stop();
}

void WorkerSimTest::StartSimulator(
    const std::string& preset, const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string error;
    ASSERT_TRUE(modem_.UsePreset(preset, error)) << error;
    for (const auto& [key, value] : settings) ASSERT_TRUE(modem_.Set(key, value, error)) << error;
    ASSERT_TRUE(modem_.Start(error)) << error;
}

bool WorkerSimTest::PollingSince(size_t from, int polls) const {
    const std::vector<zsim::DiagCommand> requests = Requests();
    bool clockRead = false;
    int seen = 0;
    // With polls at 2, the sequence CF 14, CF 01, CF 14, CF 01, CF 01 is true only at the last
    // entry, because each clock read restarts the count.
    for (size_t i = from; i < requests.size(); ++i) {
        const zsim::DiagCommand& command = requests[i];
        if (command.family != kFamilyStatus) continue;
        if (command.subCommand == kSubGetTime) {
            clockRead = true;
            seen = 0;
        } else if (clockRead && command.subCommand == kSubStatus && ++seen >= polls) {
            return true;
        }
    }
    return false;
}

bool WorkerSimTest::FireReconnectTimer(std::chrono::milliseconds limit) {
    if (!WaitFor([&] { return reconnectTimerStarts_.load() > reconnectTimerRuns_; }, limit))
        return false;
    ++reconnectTimerRuns_;
    // Each run raises the count, so the third run finds 2, restarts nothing and leaves the count
    // at 3.
    if (state_.reconnectCount.load() < 2) worker_.UserDmRestart();
    ++state_.reconnectCount;
    return true;
}

std::string WorkerSimTest::SettingsFileText() const {
    return platform::ReadWholeFile(platform::CurrentMachineRoot().WindowsDir() / "HSDPA.INI")
        .value_or("");
}

void WorkerSimTest::PrintDiagnostics() const {
    std::string requests;
    for (const std::string& name : Collapsed(Requests())) requests += name + ", ";
    std::fprintf(stderr, "--- requests the simulator received (runs collapsed):\n%s\n",
                 requests.c_str());
    const std::vector<std::string> calls = view_.Calls();
    std::fprintf(stderr, "--- last view calls:\n");
    // Starts at the tail: with 150 calls, indices 30 to 149 are printed.
    for (size_t i = calls.size() > kPrintedViewCalls ? calls.size() - kPrintedViewCalls : 0;
         i < calls.size(); ++i)
        std::fprintf(stderr, "  %s\n", calls[i].c_str());
    const std::vector<std::string> lines = log_.Lines();
    std::fprintf(stderr, "--- last log lines:\n");
    for (size_t i = lines.size() > kPrintedLogLines ? lines.size() - kPrintedLogLines : 0;
         i < lines.size(); ++i)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

}  // namespace integ
