// The diagnostic commands the simulated modem answers, keyed by family code
// and sub-command. Every family shares one packet header: byte 0 family,
// bytes 1-2 sub-command, then the request payload; a reply echoes family and
// sub-command, puts its status at bytes 3-4 and its data from byte 5 on (all
// little-endian).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "scenario_state.h"

namespace zsim {

inline constexpr uint16_t kStatusAccepted = 0;
// The status of the reply to a command the modem does not know (or a packet
// too short to name one).
inline constexpr uint16_t kStatusUnknownCommand = 1;
// The status of the reply to a known command the modem does not carry out:
// the request is too short or holds a value out of range, or the USIM
// cannot do it now (no card, not started up, PIN not given).
inline constexpr uint16_t kStatusRefused = 2;
inline constexpr size_t kReplyHeaderLength = 5;

struct DiagRequest {
    uint8_t family = 0;
    uint16_t subCommand = 0;
    std::span<const uint8_t> payload;  // from packet byte 3 on
};

// A restart of the modem after a reply: it stays on the bus `afterMs` (long
// enough for the program to take the reply), then leaves it and comes back
// `backAfterMs` later.
struct BusRestart {
    int afterMs = 0;
    int backAfterMs = 0;
};

enum class ReplyShape {
    StatusAndData,  // the usual reply: header, status, data
    WholePacket,    // `data` is the whole reply packet (a key press is echoed as sent)
};

struct DiagReply {
    DiagReply() = default;
    DiagReply(uint16_t replyStatus, std::vector<uint8_t> replyData)
        : status(replyStatus), data(std::move(replyData)) {}

    uint16_t status = kStatusAccepted;
    std::vector<uint8_t> data;
    ReplyShape shape = ReplyShape::StatusAndData;
    std::optional<BusRestart> restart;  // set: the modem restarts after this reply
};

// What the modem does with one request.
struct DiagAnswer {
    std::vector<uint8_t> packet;
    std::optional<BusRestart> restart;
};

// Nothing when the command is answered by silence (as a reset is).
using DiagHandler = std::function<std::optional<DiagReply>(const DiagRequest&, ScenarioState&)>;

std::vector<uint8_t> BuildReplyPacket(uint8_t family, uint16_t subCommand, const DiagReply& reply);

class DiagHandlerTable {
  public:
    void Register(uint8_t family, uint16_t subCommand, DiagHandler handler);
    bool Knows(uint8_t family, uint16_t subCommand) const;

    // The reply to a request packet, or nothing for silence. Unknown
    // commands get the header with kStatusUnknownCommand and no data.
    std::optional<DiagAnswer> Respond(std::span<const uint8_t> request, ScenarioState& state) const;
    // The reply packet alone.
    std::optional<std::vector<uint8_t>> Answer(std::span<const uint8_t> request,
                                               ScenarioState& state) const;

  private:
    std::map<std::pair<uint8_t, uint16_t>, DiagHandler> handlers_;
};

// The table with every command family the simulator knows.
DiagHandlerTable MakeModemHandlerTable();

}  // namespace zsim
