// The command worker on its own thread, in real time, against the in-process
// modem simulator over pseudo-terminals. The test thread plays the parts of
// the program that do not exist here: the main window's reconnect timer and
// the device-presence thread.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "log/debug_log.h"
#include "modem/comm_port_link.h"
#include "modem/command_worker.h"
#include "modem/modem_fakes.h"
#include "modem/modem_state.h"
#include "modem_simulator.h"
#include "support/recording_message_boxes.h"
#include "support/simulated_modem.h"
#include "support/temp_machine_root.h"

namespace integ {

using namespace std::chrono_literals;

// Bound of every wait on the worker: far above what any step takes.
inline constexpr std::chrono::milliseconds kWaitLimit = 20s;
// Six exchanges that each wait out the 3000 ms time-out, with room to spare.
inline constexpr std::chrono::milliseconds kSixTimeoutsLimit = 60s;

// Polls `condition` until it holds or `limit` passes; true when it held.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(10ms);
    }
}

// The log lines written while a test runs, kept for assertions and printed
// when the test failed.
class LogCapture : public zlog::LineSink {
  public:
    void AddLine(std::string line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    bool Contains(const std::string& text) const;
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// "CF 18", "D0 08": family and sub-command as the tests name them.
std::string CommandName(const zsim::DiagCommand& command);
// The names of a request sequence with runs of one command written once.
std::vector<std::string> Collapsed(const std::vector<zsim::DiagCommand>& commands);

// The threads of this process, by id.
std::set<pid_t> ProcessThreads();

class WorkerSimTest : public ::testing::Test {
  protected:
    WorkerSimTest();
    void TearDown() override;

    // Starts the simulator from a preset, with `settings` ("key", "value")
    // applied on top.
    void StartSimulator(const std::string& preset,
                        const std::vector<std::pair<std::string, std::string>>& settings = {});

    // The requests the simulator received, oldest first.
    std::vector<zsim::DiagCommand> Requests() const {
        return simulator_.Counters().requestLog.Recent();
    }
    uint64_t CountOf(uint8_t family, uint16_t subCommand) const {
        return simulator_.Counters().requestLog.CountOf(family, subCommand);
    }
    // True once the requests from index `from` on hold the clock read that
    // ends the start-up followed by at least `polls` status polls.
    bool PollingSince(size_t from, int polls = 2) const;
    // Waits until the worker polls DM_STATUS after a start-up that began at
    // request index `from`.
    bool WaitForPolling(size_t from = 0, int polls = 2) const {
        return WaitFor([&] { return PollingSince(from, polls); }) &&
               WaitFor([&] { return state_.dmWork.load() == modem::DM_STATUS; });
    }

    // The main window's timer 105 as its GUI thread would run it once the
    // worker started it: below two reconnects, restart the worker; count the
    // reconnect. Waits up to `limit` for the timer; false when it did not run.
    bool FireReconnectTimer(std::chrono::milliseconds limit = kWaitLimit);
    int ReconnectTimerStarts() const { return reconnectTimerStarts_.load(); }

    // The device-presence thread's part when the modem leaves the bus.
    void PostDeviceGone() { worker_.PostDmWork(modem::DM_DEVICE_NULL, modem::QueueEnd::Head); }

    std::string SettingsFileText() const;
    int CallsStartingWith(const std::string& prefix) const {
        return static_cast<int>(view_.CallsStartingWith(prefix).size());
    }

    testsupport::SimulatedModem modem_;
    testsupport::TempMachineRoot& root_ = modem_.Root();
    LogCapture log_;
    zsim::ModemSimulator& simulator_ = modem_.Simulator();
    modem::ModemState state_;
    modemtest::FakeView view_;
    modem::CommPortLink link_;
    testsupport::RecordingMessageBoxes boxes_;
    modem::CommandWorker worker_;

  private:
    void PrintDiagnostics() const;

    std::atomic<int> reconnectTimerStarts_{0};
    int reconnectTimerRuns_ = 0;
};

}  // namespace integ
