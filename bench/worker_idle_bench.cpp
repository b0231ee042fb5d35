// What the command worker costs while the modem is idle: the worker on its
// own thread polls DM_STATUS against the in-process modem simulator, and
// over a window of polling the benchmark reports
//   cpu_ms_per_min          CPU time of the whole process (simulator included)
//   engine_cpu_ms_per_min   CPU time of the engine's threads only
//   polls_per_s             status requests the simulator received
//   wakeups_per_s           context switches of every thread of the process
//   engine_wakeups_per_s    context switches of the engine's threads
//   engine_wakeups_per_poll the same per status poll
//   worker_wakeups_per_poll  the worker thread's blocking waits that ended
//                            (voluntary switches; "zanto-worker")
//   monitor_wakeups_per_poll the same for the serial monitor ("zanto-monitor")
//   engine_preempted_per_poll the engine threads' involuntary switches: time
//                            slices lost to other work on a busy machine,
//                            not wake-ups of the design
// The engine's threads (the worker and the port's monitor) are the ones that
// appear when the worker starts; the simulator's threads exist before. The
// floor is three per poll: the worker's pacing wait and its wait for the
// reply, the monitor's read of the reply.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "modem/comm_port_link.h"
#include "modem/command_worker.h"
#include "modem/main_view.h"
#include "modem_simulator.h"
#include "platform/message_box.h"
#include "quiet_view.h"
#include "scenario_presets.h"
#include "scratch_root.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kMeasureWindow = 10s;
constexpr auto kStartUpLimit = 30s;
constexpr uint8_t kFamilyStatus = 0xCF;
constexpr uint16_t kSubStatus = 0x0001;

using bench::QuietBoxes;
using bench::QuietView;

// One thread's counters from /proc.
struct ThreadSample {
    uint64_t switches = 0;   // voluntary and involuntary context switches
    uint64_t voluntary = 0;  // blocking waits that ended
    uint64_t cpuNs = 0;      // time on a CPU
    std::string name;
};

uint64_t FieldAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? 0
                                   : std::strtoull(text.c_str() + at + label.size(), nullptr, 10);
}

std::map<pid_t, ThreadSample> SampleThreads() {
    std::map<pid_t, ThreadSample> samples;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const pid_t tid = static_cast<pid_t>(std::atol(entry.path().filename().c_str()));
        std::ifstream statusFile(entry.path() / "status");
        const std::string status((std::istreambuf_iterator<char>(statusFile)),
                                 std::istreambuf_iterator<char>());
        ThreadSample sample;
        sample.voluntary = FieldAfter(status, "\nvoluntary_ctxt_switches:");
        sample.switches = sample.voluntary + FieldAfter(status, "\nnonvoluntary_ctxt_switches:");
        // schedstat: nanoseconds on a CPU, first field.
        std::ifstream schedFile(entry.path() / "schedstat");
        schedFile >> sample.cpuNs;
        std::ifstream commFile(entry.path() / "comm");
        std::getline(commFile, sample.name);
        samples[tid] = sample;
    }
    return samples;
}

// Sums the growth of the threads in `only` (all when empty) that live at
// both samples.
ThreadSample Growth(const std::map<pid_t, ThreadSample>& before,
                    const std::map<pid_t, ThreadSample>& after, const std::set<pid_t>& only) {
    ThreadSample sum;
    for (const auto& [tid, end] : after) {
        if (!only.empty() && !only.count(tid)) continue;
        auto start = before.find(tid);
        if (start == before.end()) continue;
        sum.switches += end.switches - start->second.switches;
        sum.voluntary += end.voluntary - start->second.voluntary;
        sum.cpuNs += end.cpuNs - start->second.cpuNs;
    }
    return sum;
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void BM_WorkerIdlePolling(benchmark::State& state) {
    ScratchRoot root;
    zsim::ModemSimulator simulator(*zsim::ProductModelFor(zsim::kDefaultProduct),
                                   zsim::ControlChannel::Disabled);
    simulator.State().Replace(*zsim::ScenarioPreset("ready"));
    std::string error;
    if (root.Path().empty() || !simulator.Start(root.Root(), error)) {
        state.SkipWithError(("the simulator did not start: " + error).c_str());
        return;
    }
    const std::map<pid_t, ThreadSample> withoutEngine = SampleThreads();

    modem::ModemState modemState;
    QuietView view;
    QuietBoxes boxes;
    modem::CommPortLink link;
    modem::CommandWorker worker(
        {modemState, view, link, modem::SystemClock(), boxes, nullptr, modem::Threading::Threaded});
    if (!worker.UserDmRestart()) {
        state.SkipWithError("the worker did not start");
        return;
    }
    const auto& log = simulator.Counters().requestLog;
    // Polling: the start-up has read the clock and a few polls followed.
    const bool polling = WaitFor(
        [&] {
            return log.CountOf(kFamilyStatus, 0x0014) > 0 &&
                   log.CountOf(kFamilyStatus, kSubStatus) > 3 &&
                   modemState.dmWork.load() == modem::DM_STATUS;
        },
        kStartUpLimit);
    if (!polling) {
        worker.StopDmWorker();
        state.SkipWithError("the worker did not reach the status poll");
        return;
    }

    std::set<pid_t> engineThreads, workerThread, monitorThread;
    for (const auto& [tid, sample] : SampleThreads()) {
        if (withoutEngine.count(tid)) continue;
        engineThreads.insert(tid);
        if (sample.name == "zanto-worker") workerThread.insert(tid);
        if (sample.name == "zanto-monitor") monitorThread.insert(tid);
    }

    double seconds = 0;
    ThreadSample all, engine, workerOnly, monitorOnly;
    double processCpu = 0;
    uint64_t polls = 0;
    for (auto _ : state) {
        const auto threadsBefore = SampleThreads();
        const double cpuBefore = ProcessCpuSeconds();
        const uint64_t pollsBefore = log.CountOf(kFamilyStatus, kSubStatus);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasureWindow);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        polls = log.CountOf(kFamilyStatus, kSubStatus) - pollsBefore;
        processCpu = ProcessCpuSeconds() - cpuBefore;
        const auto threadsAfter = SampleThreads();
        all = Growth(threadsBefore, threadsAfter, {});
        engine = Growth(threadsBefore, threadsAfter, engineThreads);
        // An empty set would mean every thread: an unnamed thread counts 0.
        if (!workerThread.empty()) workerOnly = Growth(threadsBefore, threadsAfter, workerThread);
        if (!monitorThread.empty())
            monitorOnly = Growth(threadsBefore, threadsAfter, monitorThread);
        state.SetIterationTime(seconds);
    }
    worker.StopDmWorker();
    worker.JoinWorker();
    simulator.Stop();

    const double perMinute = 60.0 / seconds;
    state.counters["cpu_ms_per_min"] = processCpu * 1e3 * perMinute;
    state.counters["engine_cpu_ms_per_min"] = static_cast<double>(engine.cpuNs) * 1e-6 * perMinute;
    state.counters["polls_per_s"] = static_cast<double>(polls) / seconds;
    state.counters["wakeups_per_s"] = static_cast<double>(all.switches) / seconds;
    state.counters["engine_wakeups_per_s"] = static_cast<double>(engine.switches) / seconds;
    state.counters["engine_wakeups_per_poll"] =
        polls ? static_cast<double>(engine.switches) / static_cast<double>(polls) : 0.0;
    const auto perPoll = [&](uint64_t count) {
        return polls ? static_cast<double>(count) / static_cast<double>(polls) : 0.0;
    };
    state.counters["worker_wakeups_per_poll"] = perPoll(workerOnly.voluntary);
    state.counters["monitor_wakeups_per_poll"] = perPoll(monitorOnly.voluntary);
    state.counters["engine_preempted_per_poll"] = perPoll(engine.switches - engine.voluntary);
    state.counters["engine_threads"] = static_cast<double>(engineThreads.size());
}

// One long window: the figures are rates, not the time of an operation.
BENCHMARK(BM_WorkerIdlePolling)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
