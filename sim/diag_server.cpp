/*
 * Serves the diagnostic port. The PortWorker's bytes go to the FrameSplitter, each frame is
 * checked for size and FCS, then counted and logged, and the handler table answers it. The answer
 * goes through the fault injector's plan before it is written. A reply that asks for a restart
 * makes the server stop answering, wait, and then request an unplug with the replug delay the
 * reply chose.
 */
#include "diag_server.h"

#include <vector>

#include "link/frame_codec.h"
#include "sim_log.h"

namespace zsim {

DiagServer::DiagServer(int masterFd, const DiagHandlerTable& table, ScenarioState& state,
                       FaultInjector& faults, DiagCounters& counters, UnplugRequest onUnplug)
    : table_(table),
      state_(state),
      faults_(faults),
      counters_(counters),
      onUnplug_(std::move(onUnplug)),
      splitter_([this](std::span<const uint8_t> frame) { OnFrame(frame); }),
      worker_(masterFd, [this](std::span<const uint8_t> bytes) { splitter_.Feed(bytes); }) {}

void DiagServer::OnFrame(std::span<const uint8_t> frame) {
    // Once a restart is under way, every frame is dropped without being counted.
    if (frame.empty() || restarting_) return;  // a lone flag between frames
    std::vector<uint8_t> packet(zlink::kFrameBufferSize);
    const zlink::ParsedFrame parsed =
        zlink::ParseFrame(frame.data(), frame.size(), packet.data(), packet.size());
    if (!parsed.fits || !parsed.fcsGood) {
        ++counters_.badFrames;
        SimLog("diag: frame of %zu bytes dropped (%s)", frame.size(),
               parsed.fits ? "bad FCS" : "too long");
        return;
    }
    ++counters_.requests;
    // The buffer is cut to the payload length ParseFrame reported before it is logged and
    // answered.
    packet.resize(parsed.payloadLength);
    counters_.requestLog.Record(packet);
    std::optional<DiagAnswer> answer = table_.Respond(packet, state_);
    if (!answer) {
        SimLog("diag: request %02X/%zu bytes answered by silence", packet[0], packet.size());
        return;
    }
    const std::vector<uint8_t>& reply = answer->packet;
    // High bytes are printed first, so sub-command bytes 06 00 show as 0006 and status bytes 02 00
    // as 0002.
    SimLog("diag: request %02X %02X%02X -> status %02X%02X, %zu bytes", packet[0],
           packet.size() > 2 ? packet[2] : 0, packet.size() > 1 ? packet[1] : 0,
           reply.size() > 4 ? reply[4] : 0, reply.size() > 3 ? reply[3] : 0, reply.size());
    // The restart only goes ahead if the plan was carried through and the reply asked for one.
    if (!Carry(faults_.PlanReply(reply)) || !answer->restart) return;
    // The modem is busy restarting now: it answers nothing more. One taken
    // off the bus meanwhile (unplugged, simulator stopping) stays off.
    restarting_ = true;
    // If the pause is cut short, the unplug request is skipped.
    if (!worker_.Pause(answer->restart->afterMs)) return;
    SimLog("diag: the modem restarts, off the bus for %d ms", answer->restart->backAfterMs);
    onUnplug_(answer->restart->backAfterMs);
}

bool DiagServer::Carry(const ReplyPlan& plan) {
    // The fault's delay comes before any byte is written.
    if (plan.delayMs > 0 && !worker_.Pause(plan.delayMs)) return false;
    for (const ReplyPlan::Write& write : plan.writes) {
        if (!worker_.WriteAll(write.bytes)) {
            SimLog("diag: reply not written (nobody reads the port)");
            // An unwritten reply still returns true, so a restart the reply asked for goes ahead,
            // but it is not counted in replies.
            return true;
        }
        if (write.pauseAfterMs > 0 && !worker_.Pause(write.pauseAfterMs)) return false;
    }
    // A plan with several writes counts as one reply.
    if (!plan.writes.empty()) ++counters_.replies;
    if (plan.unplugReplugAfterMs) {
        SimLog("diag: fault drops the modem off the bus");
        onUnplug_(*plan.unplugReplugAfterMs);
        return false;  // the fault decides when the modem comes back
    }
    return true;
}

}  // namespace zsim
