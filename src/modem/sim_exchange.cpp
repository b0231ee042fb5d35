/*
 * Wraps the worker's exchange for USIM 0xD2 requests and checks that a reply is long enough before
 * callers read its layout. SendBareD2 sends a header-only request through TransactD2, and
 * QueryCardState uses SendBareD2 to read the card state, lock state and retry count.
 */
#include "modem/sim_exchange.h"

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d2_packets.h"

namespace modem::sim {

namespace {

constexpr uint8_t kNoMatchingReply = 4;

}  // namespace

uint8_t TransactD2(CommandWorker& worker, const void* request, size_t requestSize, uint8_t* reply,
                   size_t capacity, size_t fullReplySize, size_t& replyLength) {
    size_t& length = replyLength;
    const uint8_t result =
        worker.Exchange(static_cast<const uint8_t*>(request), requestSize, reply, capacity, length);
    // A transport failure is passed on with its own code, not replaced by 4.
    if (result != 0) return result;
    const bool hasStatus = length >= sizeof(d2::ReplyHeader);
    const bool accepted =
        hasStatus && d2::StatusOf(d2::ReadLayout<d2::ReplyHeader>(reply, length)) == 0;
    // A refused reply (non-zero status) passes with only its header, since callers then read just
    // the status.
    if (!hasStatus || (accepted && length < fullReplySize)) {
        DebugLog(LEVEL_COM, "D2 reply too short: %zu of %zu bytes", length, fullReplySize);
        return kNoMatchingReply;
    }
    return 0;
}

uint8_t SendBareD2(CommandWorker& worker, uint16_t subCommand, uint8_t* reply, size_t capacity,
                   size_t fullReplySize, size_t& replyLength) {
    const d2::RequestHeader request = d2::MakeHeader(subCommand);
    return TransactD2(worker, &request, sizeof request, reply, capacity, fullReplySize,
                      replyLength);
}

CardStateAnswer QueryCardState(CommandWorker& worker, uint8_t* reply, size_t capacity) {
    CardStateAnswer answer;
    size_t length = 0;
    answer.transaction =
        SendBareD2(worker, d2::kCardState, reply, capacity, sizeof(d2::CardStateReply), length);
    if (answer.transaction != 0) return answer;
    const auto layout = d2::ReadLayout<d2::CardStateReply>(reply, length);
    // Filled only after a successful transaction; on failure `card` keeps its zero defaults.
    answer.card = {layout.uimstat, layout.lockState, layout.retryCount};
    return answer;
}

}  // namespace modem::sim
