#include "cf_family_handlers.h"

#include <algorithm>

#include "reply_bytes.h"
#include "status_record.h"

namespace zsim {

namespace {

constexpr size_t kOwnNumberField = 37;  // ASCII digits ending with a zero byte

std::optional<DiagReply> AnswerService(const DiagRequest&, ScenarioState& state) {
    return DiagReply{kStatusAccepted, {state.Snapshot().modem.serviceFlags}};
}

std::optional<DiagReply> AnswerStatus(const DiagRequest&, ScenarioState& state) {
    const ScenarioData data = state.Snapshot();
    StatusRecord record = MakeStatusRecord(data.status);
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

std::optional<DiagReply> AnswerEtc(const DiagRequest&, ScenarioState& state) {
    return DiagReply{kStatusAccepted, {state.Snapshot().etc.flags}};
}

}  // namespace

void RegisterCfFamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyCf, kCfService, AnswerService);
    table.Register(kFamilyCf, kCfStatus, AnswerStatus);
    table.Register(kFamilyCf, kCfVersion, AnswerVersion);
    table.Register(kFamilyCf, kCfOwnNumber, AnswerOwnNumber);
    table.Register(kFamilyCf, kCfEtc, AnswerEtc);
    RegisterCfDeviceHandlers(table);
    RegisterCfNetworkHandlers(table);
}

}  // namespace zsim
