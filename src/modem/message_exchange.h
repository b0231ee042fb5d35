// One exchange of a message or phone-book command and the result it maps
// to: 0x7001 when no reply came, 0x7002 when the modem refused.
#pragma once

#include <array>
#include <cstdint>

#include "modem/command_worker.h"
#include "modem/le_bytes.h"
#include "modem/work_ids.h"

namespace modem::message_exchange {

struct Outcome {
    uint8_t result = 0;  // transaction result, 0 = a reply came
    uint16_t status = 0;
    size_t length = 0;
};

using ReplyBuffer = std::array<uint8_t, kReplyBufferSize>;

template <typename Packet>
Outcome Send(CommandWorker& worker, const Packet& packet, uint32_t timeoutMs, ReplyBuffer& reply) {
    Outcome out;
    out.result = worker.Exchange(reinterpret_cast<const uint8_t*>(&packet), sizeof packet,
                                 reply.data(), reply.size(), out.length, timeoutMs);
    if (out.result == 0 && out.length >= sizeof(ReplyHeader))
        out.status = LoadLe16(reply.data() + 3);
    return out;
}

template <typename Packet>
Outcome Send(CommandWorker& worker, const Packet& packet, uint32_t timeoutMs) {
    ReplyBuffer reply{};
    return Send(worker, packet, timeoutMs, reply);
}

inline uint16_t Result(const Outcome& o, uint16_t success) {
    if (o.result != 0) return SUB_COM_ERROR;
    return o.status != 0 ? static_cast<uint16_t>(SUB_REFUSED) : success;
}

}  // namespace modem::message_exchange
