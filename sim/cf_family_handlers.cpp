/*
 * Answers the read-only commands of family 0xCF from a snapshot of the scenario, and registers
 * them together with the device and network handlers in the dispatch table. Each handler reads
 * ScenarioState through Snapshot and builds its data with ReplyBytes; none of these handlers
 * modifies the state. The status and debug-state answers are more than plain copies of the
 * scenario: the status record reflects radio power and a hand-chosen network, and the debug state
 * takes its frequency from the forced-channel NV items when they are set.
 */
#include "cf_family_handlers.h"

#include <algorithm>

#include "reply_bytes.h"
#include "status_record.h"

namespace zsim {

namespace {

constexpr size_t kOwnNumberField = 37;  // ASCII digits ending with a zero byte
// The NV items of the forced channel: its mode (not 0: forced) and number.
constexpr uint16_t kNvForcedChannelMode = 3525;
constexpr uint16_t kNvForcedChannel = 3524;

std::optional<DiagReply> AnswerService(const DiagRequest&, ScenarioState& state) {
    // The reply data is the single service-flags byte.
    return DiagReply{kStatusAccepted, {state.Snapshot().modem.serviceFlags}};
}

std::optional<DiagReply> AnswerStatus(const DiagRequest&, ScenarioState& state) {
    // A single snapshot is taken so that every field of the record comes from the same state.
    const ScenarioData data = state.Snapshot();
    StatusRecord record = MakeStatusRecord(data.status);
    // Radio off is checked first, so a powered-off modem never reports in service, even after a
    // manual registration.
    if (data.modem.radio == RadioPower::Off) {
        // A powered-off radio serves no system and reports low-power mode.
        record.sysMode = kSysModeNone;
        record.srvStatus = kSrvStatusLowPower;
    } else if (data.session.manualNetwork) {
        // Registered by hand: the chosen network serves the modem.
        std::copy(data.session.manualNetwork->begin(), data.session.manualNetwork->end(),
                  record.onsRecord);
        record.srvStatus = kSrvStatusInService;
    }
    return DiagReply{kStatusAccepted, StatusRecordBytes(record)};
}

std::optional<DiagReply> AnswerVersion(const DiagRequest&, ScenarioState& state) {
    const ModemScenario modem = state.Snapshot().modem;
    return DiagReply{kStatusAccepted, ReplyBytes()
                                          .U16(modem.versionMajor)
                                          .U16(modem.versionMinor)
                                          .U16(modem.versionThird)
                                          .Take()};
}

// The reply carries the number field, closed by a zero byte, followed by the home country and home
// network bytes as stored.
std::optional<DiagReply> AnswerOwnNumber(const DiagRequest&, ScenarioState& state) {
    const UsimScenario usim = state.Snapshot().usim;
    // The field always ends with a zero byte, so a full-length number is cut.
    return DiagReply{kStatusAccepted, ReplyBytes()
                                          .Text(usim.ownNumber, kOwnNumberField - 1)
                                          .U8(0)
                                          .Raw(usim.homeCountry)
                                          .Raw(usim.homeNetwork)
                                          .Take()};
}

// The radio debug state. A forced channel stored in the NV items is the
// frequency reported (the program restarts the modem right after writing
// it, so the simulator does not wait for the restart).
std::optional<DiagReply> AnswerDebugState(const DiagRequest&, ScenarioState& state) {
    const ScenarioData data = state.Snapshot();
    const DebugStateScenario& d = data.debug;
    // Any scenario status other than accepted is answered with that status and no data, which lets
    // a scenario script a refusal.
    if (d.status != kStatusAccepted) return DiagReply{d.status, {}};
    uint16_t frequency = d.frequency;
    const auto mode = data.nvItems.find(kNvForcedChannelMode);
    const auto channel = data.nvItems.find(kNvForcedChannel);
    // Both items are required: the mode must be non-empty with a non-zero first byte, and the
    // channel must be at least two bytes long; otherwise the scenario's frequency is used.
    if (mode != data.nvItems.end() && !mode->second.empty() && mode->second[0] != 0 &&
        channel != data.nvItems.end() && channel->second.size() >= 2)
        frequency = static_cast<uint16_t>(channel->second[0] | channel->second[1] << 8);
    // Four zero bytes after rac keep the remaining fields at their offsets.
    constexpr uint8_t kUnusedBytes[4] = {};
    // Unlike the other fields, lac is split by hand with its high byte first, and bler is sent as
    // two 16-bit halves with the low half first.
    return DiagReply{kStatusAccepted, ReplyBytes()
                                          .U16(frequency)
                                          .U16(d.psc)
                                          .U16(static_cast<uint16_t>(d.rssi))
                                          .U16(d.drxCycle)
                                          .Raw(d.plmn)
                                          .U8(d.cnid)
                                          .U8(d.mmState)
                                          .U8(d.rrcState)
                                          .U8(d.netOpMode)
                                          .Raw(d.imsi)
                                          .U16(static_cast<uint16_t>(d.txPower))
                                          .U16(static_cast<uint16_t>(d.rscp))
                                          .U16(static_cast<uint16_t>(d.ecio))
                                          .U8(static_cast<uint8_t>(d.lac >> 8))  // high byte first
                                          .U8(static_cast<uint8_t>(d.lac & 0xFF))
                                          .U8(d.rac)
                                          .Raw(kUnusedBytes)
                                          .U16(static_cast<uint16_t>(d.bler & 0xFFFF))
                                          .U16(static_cast<uint16_t>(d.bler >> 16))
                                          .Take()};
}

// The reply data is the etc.flags byte alone.
std::optional<DiagReply> AnswerEtc(const DiagRequest&, ScenarioState& state) {
    return DiagReply{kStatusAccepted, {state.Snapshot().etc.flags}};
}

}  // namespace

// Because the device and network handlers are registered here too, this one call fills in the
// whole 0xCF family.
void RegisterCfFamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyCf, kCfService, AnswerService);
    table.Register(kFamilyCf, kCfStatus, AnswerStatus);
    table.Register(kFamilyCf, kCfVersion, AnswerVersion);
    table.Register(kFamilyCf, kCfOwnNumber, AnswerOwnNumber);
    table.Register(kFamilyCf, kCfEtc, AnswerEtc);
    table.Register(kFamilyCf, kCfDebugState, AnswerDebugState);
    RegisterCfDeviceHandlers(table);
    RegisterCfNetworkHandlers(table);
}

}  // namespace zsim
