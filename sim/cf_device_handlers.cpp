// Family 0xCF, the commands that change the modem: APN, power and clock.
#include "cf_family_handlers.h"
#include "reply_bytes.h"
#include "scenario_field_kinds.h"

namespace zsim {

namespace {

constexpr size_t kApnField = 100;
constexpr size_t kTimeFields = 6;  // year, month, day, hour, minute, second
// A real modem finishes its reply before it reboots; leaving the bus at once
// could take the reply with it (a pty drops what the program has not read
// when it hangs up).
constexpr int kResetLeavesBusAfterMs = 200;

DiagReply BadRequest() {
    return DiagReply{kStatusRefused, {}};
}

// The APN text up to its first zero byte. The modem keeps it as the data
// connection's APN; text it could not use (control bytes) is refused.
std::optional<DiagReply> AnswerSetApn(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.empty()) return BadRequest();
    const std::string_view apn =
        FieldText(request.payload.first(std::min(request.payload.size(), kApnField)), {0});
    if (!IsPrintableText(apn)) return BadRequest();
    state.Modify([&](ScenarioData& data) { data.modem.apn = std::string(apn); });
    return DiagReply{};
}

std::optional<DiagReply> AnswerPower(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.empty()) return BadRequest();
    switch (request.payload[0]) {
        case kPowerOff:
            state.Modify([](ScenarioData& data) { data.modem.radio = RadioPower::Off; });
            return DiagReply{};
        case kPowerReset: {
            // The reply goes out first; then the modem restarts, which takes
            // it off the bus until it has booted again.
            DiagReply reply;
            reply.restart =
                BusRestart{kResetLeavesBusAfterMs, state.Snapshot().modem.resetReplugMs};
            return reply;
        }
        default:
            return BadRequest();
    }
}

std::optional<DiagReply> AnswerSetTime(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < kTimeFields * 2) return BadRequest();
    const auto field = [&](size_t index) { return int{ReadU16(request.payload, index * 2)}; };
    const CivilTime time{field(0), field(1), field(2), field(3), field(4), field(5)};
    if (!IsValidCivilTime(time)) return BadRequest();
    state.Modify([&](ScenarioData& data) { data.modem.clock.SetTo(time); });
    return DiagReply{};
}

std::optional<DiagReply> AnswerGetTime(const DiagRequest&, ScenarioState& state) {
    const CivilTime now = state.Snapshot().modem.clock.Now();
    ReplyBytes bytes;
    for (int value : {now.year, now.month, now.day, now.hour, now.minute, now.second})
        bytes.U16(static_cast<uint16_t>(value));
    return DiagReply{kStatusAccepted, bytes.Take()};
}

}  // namespace

void RegisterCfDeviceHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyCf, kCfSetApn, AnswerSetApn);
    table.Register(kFamilyCf, kCfPower, AnswerPower);
    table.Register(kFamilyCf, kCfSetTime, AnswerSetTime);
    table.Register(kFamilyCf, kCfGetTime, AnswerGetTime);
}

}  // namespace zsim
