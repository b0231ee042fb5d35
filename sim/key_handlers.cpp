#include "key_handlers.h"

namespace zsim {

namespace {

// The echo is all the program waits for; the scenario's call state is left
// to the scenario.
std::optional<DiagReply> EchoKeyPress(const DiagRequest& request, ScenarioState&) {
    DiagReply reply;
    reply.shape = ReplyShape::WholePacket;
    reply.data = {request.family, static_cast<uint8_t>(request.subCommand & 0xFF),
                  static_cast<uint8_t>(request.subCommand >> 8)};
    reply.data.insert(reply.data.end(), request.payload.begin(), request.payload.end());
    return reply;
}

}  // namespace

void RegisterKeyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyKey, kEndKey, EchoKeyPress);
}

}  // namespace zsim
