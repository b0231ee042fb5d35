// Exchanges of the 0xCF family on the worker's reply buffer: send a request
// layout, then read the reply into its layout.
#pragma once

#include <cstdint>

#include "modem/cf_packets.h"
#include "modem/command_worker.h"

namespace modem::cf {

// Sends `request` (a packed layout) with the family's 3000 ms time-out; the
// reply lands in worker.Local().reply. Returns the transaction result.
template <typename Request>
uint8_t Send(CommandWorker& worker, const Request& request) {
    WorkerLocal& local = worker.Local();
    return worker.Exchange(reinterpret_cast<const uint8_t*>(&request), sizeof request,
                           local.reply.data(), local.reply.size(), local.replyLength,
                           kExchangeTimeoutMs);
}

// Sends a request without payload (3 bytes).
inline uint8_t Send(CommandWorker& worker, SubCommand sub) {
    return Send(worker, MakeRequest(sub));
}

// The last reply read into `Reply`'s layout.
template <typename Reply>
Reply LastReply(CommandWorker& worker) {
    const WorkerLocal& local = worker.Local();
    return ParseReply<Reply>(local.reply.data(), local.replyLength);
}

}  // namespace modem::cf
