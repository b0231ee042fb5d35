// DM_SIM_VERIFY and DM_SIM_UNBLOCK on the worker: present the codes the PIN
// dialog collected, then let DM_SIM_STATUS look at the card again.
#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d2_packets.h"
#include "modem/sim_items.h"
#include "modem/sim_texts.h"

namespace modem::sim {

namespace {

constexpr uint32_t kBeforeVerifyMs = 300;
constexpr uint32_t kBeforeUnblockMs = 500;
constexpr uint32_t kAfterFailedUnblockMs = 1500;

}  // namespace

void VerifyItem(CommandWorker& worker) {
    LogItemStart("DM_SIM_VERIFY");
    worker.Clock().Sleep(kBeforeVerifyMs);
    worker.SubDmFunction(DM_SIM_VERIFY, d2::kVerifyPin, FromWorker::Yes, 0);
    WaitSimPresent(worker);
    // The card state is looked at again whatever the outcome: a wrong PIN
    // asks again, a blocked one asks for the unblock code, a good one moves
    // on to DM_SIM_READ. Only the start-up's PIN request queues this item,
    // so "only while the USIM is still starting up" would always hold here;
    // a condition on it could only stall the start-up.
    worker.Queue(DM_SIM_STATUS, QueueEnd::Tail);
}

void UnblockItem(CommandWorker& worker) {
    LogItemStart("DM_SIM_UNBLOCK");
    if (worker.SubDmFunction(DM_SIM_STATUS, 0, FromWorker::Yes, 0) != DM_SIM_STATUS)
        DebugLog(LEVEL_ERR, "SubDmFunction FAIL ");
    worker.Clock().Sleep(kBeforeUnblockMs);
    const uint16_t result =
        worker.SubDmFunction(DM_SIM_VERIFY, d2::kUnblockPin, FromWorker::Yes, 0);
    if (result == SUB_PIN_BLOCKED_OR_UNBLOCKED) {
        worker.Box(simtext::kUnblockDoneRestart, platform::MessageIcon::Information);
        worker.State().codes.Clear();
        // The modem restarts with the new PIN. DM_GET_ETC is not queued
        // after it: the queue refuses it (it only ever starts a fresh
        // worker), and the modem's reset and return restart the worker,
        // which begins with DM_GET_ETC anyway.
        worker.Queue(DM_SET_POWER_RESET, QueueEnd::Head);
        return;
    }
    worker.Clock().Sleep(kAfterFailedUnblockMs);
    // As after a verify: the card state decides whether to ask again.
    worker.Queue(DM_SIM_STATUS, QueueEnd::Tail);
}

}  // namespace modem::sim
