// What the dial-up thread costs while a connection is up: the thread follows
// a connection of an in-memory dial-up service at its half-second tick
// (statistics read, progress file replaced, line and tray tip drawn,
// connection looked up), and over a window the benchmark reports
//   cpu_ms_per_min     CPU time of the dial-up thread ("zanto-dialup")
//   wakeups_per_s      its blocking waits that ended (voluntary switches)
//   preempted_per_s    time slices it lost to other work
//   ticks_per_s        status ticks it made (lines drawn)
//   wakeups_per_tick   the same per tick
// Argument 1: traffic flows; 0: nothing is received (no progress file).
// The line's counters grow as on a line with traffic, so every tick replaces
// the progress file (a locked, synced, renamed write). The floor is two
// wake-ups a second: one per tick; each replacement of the progress file
// adds its waits for the disk.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dialup/dial_up_thread.h"
#include "dialup/fake_dial_service.h"
#include "modem/main_view.h"
#include "quiet_view.h"
#include "ras/ras_states.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kMeasureWindow = 20s;

// Windows that show nothing but count the dial-up lines drawn.
class QuietView : public bench::QuietView {
  public:
    std::atomic<int> lines{0};
    void DialUpLine(const std::string&) override { ++lines; }
};

struct ThreadSample {
    uint64_t voluntary = 0;
    uint64_t involuntary = 0;
    uint64_t cpuNs = 0;
    bool found = false;
};

uint64_t FieldAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? 0
                                   : std::strtoull(text.c_str() + at + label.size(), nullptr, 10);
}

ThreadSample SampleDialUpThread() {
    ThreadSample sample;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream commFile(entry.path() / "comm");
        std::string name;
        std::getline(commFile, name);
        if (name != "zanto-dialup") continue;
        std::ifstream statusFile(entry.path() / "status");
        const std::string status((std::istreambuf_iterator<char>(statusFile)),
                                 std::istreambuf_iterator<char>());
        sample.voluntary = FieldAfter(status, "\nvoluntary_ctxt_switches:");
        sample.involuntary = FieldAfter(status, "\nnonvoluntary_ctxt_switches:");
        std::ifstream schedFile(entry.path() / "schedstat");
        schedFile >> sample.cpuNs;
        sample.found = true;
    }
    return sample;
}

void BM_DialUpThreadConnected(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zanto-dialup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no folder for the traffic files");
        return;
    }
    const std::filesystem::path folder = pattern;

    QuietView view;
    modem::ModemState modemState;
    modemState.usimPresent.store(true);
    modemState.ownNumberCount.store(1);
    modemState.lastSrvStatus.store(2);
    dialuptest::FakeDialService service;
    {
        dialup::DialUpThread thread(dialup::DialUpEnvironment{view, modemState, &service});
        thread.Configure({"Ondrel NetWork", "*98#", "user", "secret"}, folder);
        thread.Start();
        thread.OnConnectButton();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (modemState.rasState.load() != dialup::kRasStatus &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        if (modemState.rasState.load() != dialup::kRasStatus) {
            state.SkipWithError("the thread did not connect");
            return;
        }
        // Traffic flows (argument 1): the counters grow between ticks. With
        // nothing received (0) the progress file is left alone.
        const uint32_t perStep = state.range(0) ? 25000 : 0;
        std::atomic<bool> feeding{true};
        std::thread feeder([&] {
            uint32_t received = 0, ms = 0;
            while (feeding.load()) {
                received += perStep;
                ms += 100;
                service.SetTraffic(service.LastDialled(), received / 20, received, ms);
                std::this_thread::sleep_for(100ms);
            }
        });
        std::this_thread::sleep_for(1s);  // past the first ticks

        double seconds = 0;
        ThreadSample before, after;
        int lines = 0;
        for (auto _ : state) {
            before = SampleDialUpThread();
            const int linesBefore = view.lines.load();
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kMeasureWindow);
            after = SampleDialUpThread();
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            lines = view.lines.load() - linesBefore;
            state.SetIterationTime(seconds);
        }
        feeding.store(false);
        feeder.join();
        thread.RasDestroy();
        if (!before.found || !after.found) {
            state.SkipWithError("the thread zanto-dialup was not found");
            return;
        }
        state.counters["cpu_ms_per_min"] =
            static_cast<double>(after.cpuNs - before.cpuNs) * 1e-6 * 60.0 / seconds;
        state.counters["wakeups_per_s"] =
            static_cast<double>(after.voluntary - before.voluntary) / seconds;
        state.counters["preempted_per_s"] =
            static_cast<double>(after.involuntary - before.involuntary) / seconds;
        state.counters["ticks_per_s"] = static_cast<double>(lines) / seconds;
        state.counters["wakeups_per_tick"] =
            lines ? static_cast<double>(after.voluntary - before.voluntary) / lines : 0.0;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_DialUpThreadConnected)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
