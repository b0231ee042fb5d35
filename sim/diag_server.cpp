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
    if (frame.empty()) return;  // a lone flag between frames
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
    packet.resize(parsed.payloadLength);
    std::optional<std::vector<uint8_t>> reply = table_.Answer(packet, state_);
    if (!reply) {
        SimLog("diag: request %02X/%zu bytes answered by silence", packet[0], packet.size());
        return;
    }
    SimLog("diag: request %02X %02X%02X -> status %02X%02X, %zu bytes", packet[0],
           packet.size() > 2 ? packet[2] : 0, packet.size() > 1 ? packet[1] : 0, (*reply)[4],
           (*reply)[3], reply->size());
    Carry(faults_.PlanReply(*reply));
}

void DiagServer::Carry(const ReplyPlan& plan) {
    if (plan.delayMs > 0 && !worker_.Pause(plan.delayMs)) return;
    for (const ReplyPlan::Write& write : plan.writes) {
        if (!worker_.WriteAll(write.bytes)) {
            SimLog("diag: reply not written (nobody reads the port)");
            return;
        }
        if (write.pauseAfterMs > 0 && !worker_.Pause(write.pauseAfterMs)) return;
    }
    if (!plan.writes.empty()) ++counters_.replies;
    if (plan.unplugReplugAfterMs) {
        SimLog("diag: fault drops the modem off the bus");
        onUnplug_(*plan.unplugReplugAfterMs);
    }
}

}  // namespace zsim
