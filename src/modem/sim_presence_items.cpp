// The USIM's presence and its read at start-up: DM_SIM_READ, DM_SIM_REAL
// and the wait for the card after a code operation.
#include <array>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d2_packets.h"
#include "modem/sim_exchange.h"
#include "modem/sim_items.h"

namespace modem {

namespace {

// With the 500 ms gap, the wait gives up after about 60 × 500 ms = 30 s plus the exchange time.
constexpr int kPresenceChecks = 60;
constexpr uint32_t kPresenceCheckGapMs = 500;

}  // namespace

bool WaitSimPresent(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "Test DM_SIM_REAL CHECK");
    // Cleared so that the progress appended on each round starts from an empty line.
    worker.SetInfoLine("");
    for (int check = 0; check < kPresenceChecks; ++check) {
        // A fresh zeroed buffer on each round, so a failed exchange leaves no earlier reply
        // behind.
        std::array<uint8_t, kReplyBufferSize> reply{};
        const sim::CardStateAnswer answer = sim::QueryCardState(worker, reply.data(), reply.size());
        // A communication error counts as a failed check, not as absence, and the loop goes on.
        if (answer.transaction != 0)
            DebugLog(LEVEL_ERR, "Get SIM REAL Com Error ");
        else if (sim::CountsAsPresent(answer.card.uimstat))
            return true;
        worker.AppendInfoProgress();
        worker.Clock().Sleep(kPresenceCheckGapMs);
    }
    return false;
}

namespace sim {

void ReadItem(CommandWorker& worker) {
    LogItemStart("DM_SIM_READ");
    auto& reply = worker.Local().reply;
    size_t& length = worker.Local().replyLength;
    const uint8_t result = SendBareD2(worker, d2::kReadUsim, reply.data(), reply.size(),
                                      sizeof(d2::UsimReadReply), length);
    // Each exchange result, failed or not, is passed to CountExchange.
    worker.CountExchange(result);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "SIM READ error ");
        return;
    }
    DebugLog(LEVEL_SIM, "DM_SIM_READ OK");
    worker.Local().progressCounter = 0;
    const auto read = d2::ReadLayout<d2::UsimReadReply>(reply.data(), length);
    // readDone 0 means the read is not finished. The item requeues itself at the head, so it
    // repeats ahead of other items until readDone is set or an exchange fails.
    if (read.readDone == 0) {
        worker.Queue(DM_SIM_READ, QueueEnd::Head);
        return;
    }
    ModemState& state = worker.State();
    const bool reported = read.typeReported != 0;
    // When no type is reported, the stored type is kUsimTypeNotReported.
    state.usimType.store(reported ? read.type : kUsimTypeNotReported);
    state.usimTypeReported.store(reported);
    // A finished read is followed by DM_SMS_INFO at the head of the queue.
    worker.Queue(DM_SMS_INFO, QueueEnd::Head);
}

void RealItem(CommandWorker& worker) {
    LogItemStart("DM_SIM_REAL");
    auto& reply = worker.Local().reply;
    const CardStateAnswer answer = QueryCardState(worker, reply.data(), reply.size());
    worker.CountExchange(answer.transaction);
    if (answer.transaction != 0) {
        DebugLog(LEVEL_ERR, "Get SIM REAL Com Error ");
        return;
    }
    // Uses the same card-state range, 1 to 7, as WaitSimPresent.
    const bool present = CountsAsPresent(answer.card.uimstat);
    worker.State().usimPresent.store(present);
    DebugLog(LEVEL_ST, present ? "DM SIM REAL : SIM IN" : "DM SIM REAL : SIM OUT");
}

}  // namespace sim

}  // namespace modem
