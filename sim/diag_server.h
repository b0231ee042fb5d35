// The diagnostic interface ("MI_02"): frames in, the handler table's answers
// out, through the fault injector. Frames with a bad FCS are ignored, as the
// modem ignores them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "diag_handler_table.h"
#include "diag_request_log.h"
#include "fault_injector.h"
#include "frame_splitter.h"
#include "port_worker.h"
#include "scenario_state.h"

namespace zsim {

// Running totals of the diagnostic port, kept across plug cycles.
struct DiagCounters {
    std::atomic<uint64_t> requests{0};   // frames with a good FCS
    std::atomic<uint64_t> badFrames{0};  // frames dropped for their FCS or size
    std::atomic<uint64_t> replies{0};    // replies handed to the wire
    DiagRequestLog requestLog;           // the good frames' commands, in order
};

class DiagServer {
  public:
    // Asked (on the port thread) to take the modem off the bus.
    using UnplugRequest = std::function<void(int replugAfterMs)>;

    DiagServer(int masterFd, const DiagHandlerTable& table, ScenarioState& state,
               FaultInjector& faults, DiagCounters& counters, UnplugRequest onUnplug);

    void Start() { worker_.Start(); }
    void Stop() { worker_.Stop(); }

  private:
    void OnFrame(std::span<const uint8_t> frame);
    // False when the modem left the bus meanwhile or the port is stopping.
    bool Carry(const ReplyPlan& plan);

    const DiagHandlerTable& table_;
    ScenarioState& state_;
    FaultInjector& faults_;
    DiagCounters& counters_;
    UnplugRequest onUnplug_;
    FrameSplitter splitter_;
    bool restarting_ = false;  // port thread only: a restart is under way
    PortWorker worker_;
};

}  // namespace zsim
