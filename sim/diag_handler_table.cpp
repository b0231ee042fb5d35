/*
 * Turns a raw diagnostic request into the modem's reply. Respond looks up a handler keyed by
 * family and sub-command, passes it the shared ScenarioState, and wraps its result in the common
 * reply header. MakeModemHandlerTable fills one table from each family's registration function.
 * Answer is Respond with the restart request dropped.
 */
#include "diag_handler_table.h"

#include <algorithm>

#include "cf_family_handlers.h"
#include "d0_family_handlers.h"
#include "d1_family_handlers.h"
#include "d2_family_handlers.h"
#include "key_handlers.h"
#include "nv_family_handlers.h"

namespace zsim {

// Example: family 0xD2, sub-command 0x0006, status 2 and data {0xAA} give D2 06 00 02 00 AA; empty
// data gives just the five header bytes.
std::vector<uint8_t> BuildReplyPacket(uint8_t family, uint16_t subCommand, const DiagReply& reply) {
    // Sized first and filled in place: g++ 12 warns falsely on inserting
    // behind a five-byte initializer list.
    std::vector<uint8_t> packet(5 + reply.data.size());
    packet[0] = family;
    packet[1] = static_cast<uint8_t>(subCommand & 0xFF);
    packet[2] = static_cast<uint8_t>(subCommand >> 8);
    packet[3] = static_cast<uint8_t>(reply.status & 0xFF);
    packet[4] = static_cast<uint8_t>(reply.status >> 8);
    std::copy(reply.data.begin(), reply.data.end(), packet.begin() + 5);
    return packet;
}

void DiagHandlerTable::Register(uint8_t family, uint16_t subCommand, DiagHandler handler) {
    // A second registration for the same family and sub-command replaces the first.
    handlers_[{family, subCommand}] = std::move(handler);
}

bool DiagHandlerTable::Knows(uint8_t family, uint16_t subCommand) const {
    return handlers_.count({family, subCommand}) != 0;
}

std::optional<DiagAnswer> DiagHandlerTable::Respond(std::span<const uint8_t> request,
                                                    ScenarioState& state) const {
    // An empty packet names no family, so it gets no reply at all, not even the unknown-command
    // one.
    if (request.empty()) return std::nullopt;
    DiagRequest parsed;
    parsed.family = request[0];
    if (request.size() >= 3) {
        parsed.subCommand = static_cast<uint16_t>(request[1] | (request[2] << 8));
        parsed.payload = request.subspan(3);
    } else if (request.size() == 2) {
        // A two-byte packet keeps its single sub-command byte only so the refusal can echo it. Any
        // packet under three bytes gets the unknown-command reply below, even when a handler
        // matches.
        parsed.subCommand = request[1];
    }
    const auto handler = handlers_.find({parsed.family, parsed.subCommand});
    if (request.size() < 3 || handler == handlers_.end())
        return DiagAnswer{BuildReplyPacket(parsed.family, parsed.subCommand,
                                           DiagReply{kStatusUnknownCommand, {}}),
                          std::nullopt};
    // A handler that returns nothing means silence: no packet and no restart.
    std::optional<DiagReply> reply = handler->second(parsed, state);
    if (!reply) return std::nullopt;
    // A whole-packet reply goes out exactly as the handler built it, with no header added.
    if (reply->shape == ReplyShape::WholePacket)
        return DiagAnswer{std::move(reply->data), reply->restart};
    return DiagAnswer{BuildReplyPacket(parsed.family, parsed.subCommand, *reply), reply->restart};
}

std::optional<std::vector<uint8_t>> DiagHandlerTable::Answer(std::span<const uint8_t> request,
                                                             ScenarioState& state) const {
    std::optional<DiagAnswer> answer = Respond(request, state);
    if (!answer) return std::nullopt;
    return std::move(answer->packet);
}

// Where two families register the same key, the later registration wins.
DiagHandlerTable MakeModemHandlerTable() {
    DiagHandlerTable table;
    RegisterCfFamilyHandlers(table);
    RegisterD2FamilyHandlers(table);
    RegisterD0FamilyHandlers(table);
    RegisterD1FamilyHandlers(table);
    RegisterKeyHandlers(table);
    RegisterNvFamilyHandlers(table);
    return table;
}

}  // namespace zsim
