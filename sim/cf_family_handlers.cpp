#include "cf_family_handlers.h"

#include "status_record.h"

namespace zsim {

namespace {

std::optional<DiagReply> AnswerStatus(const DiagRequest&, ScenarioState& state) {
    const ScenarioData data = state.Snapshot();
    return DiagReply{kStatusAccepted, StatusRecordBytes(MakeStatusRecord(data.status))};
}

std::optional<DiagReply> AnswerEtc(const DiagRequest&, ScenarioState& state) {
    return DiagReply{kStatusAccepted, {state.Snapshot().etc.flags}};
}

}  // namespace

void RegisterCfFamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyCf, kCfStatus, AnswerStatus);
    table.Register(kFamilyCf, kCfEtc, AnswerEtc);
}

}  // namespace zsim
