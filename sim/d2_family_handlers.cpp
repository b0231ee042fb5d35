/*
 * Answers the USIM family: card state, PIN-style code operations, the USIM read status, and reads
 * and writes of fixed-size card files held in UsimScenario. Handlers that may advance polling or
 * change the card run inside ScenarioState::Modify. Plain file reads work from a snapshot. Most
 * requests are refused while CardIsUsable is false or when the payload is too short.
 */
#include "d2_family_handlers.h"

#include <array>

#include "reply_bytes.h"
#include "usim_card.h"

namespace zsim {

namespace {

DiagReply Refused() {
    return DiagReply{kStatusRefused, {}};
}

std::optional<DiagReply> AnswerCardState(const DiagRequest&, ScenarioState& state) {
    CardState card;
    // Polling runs inside Modify because PollCardState takes the scenario as mutable.
    state.Modify([&](ScenarioData& data) { card = PollCardState(data); });
    // Byte 5 carries nothing the program reads.
    return DiagReply{kStatusAccepted, {0, card.uimstat, card.lockState, card.retryCount}};
}

std::string_view CodeAt(std::span<const uint8_t> payload, size_t field) {
    // Field n starts at n * kCodeFieldSize. FieldText is given 0xFF and 0x00 as filler bytes.
    return FieldText(payload.subspan(field * kCodeFieldSize, kCodeFieldSize), {0xFF, 0x00});
}

DiagHandler CodeOperationHandler(CodeOperation operation) {
    const bool twoCodes = operation == CodeOperation::Change || operation == CodeOperation::Unblock;
    return [operation, twoCodes](const DiagRequest& request,
                                 ScenarioState& state) -> std::optional<DiagReply> {
        // Change and Unblock need two code fields. The other operations need one.
        if (request.payload.size() < (twoCodes ? 2 : 1) * kCodeFieldSize) return Refused();
        const std::string_view first = CodeAt(request.payload, 0);
        const std::string_view second = twoCodes ? CodeAt(request.payload, 1) : std::string_view();
        std::optional<CodeOutcome> outcome;
        state.Modify([&](ScenarioData& data) {
            // With no card the outcome stays empty and the request is refused, without touching
            // the retry counters.
            if (data.usim.uimstat != kUimNoCard)
                outcome = RunCodeOperation(data.usim, operation, first, second);
        });
        if (!outcome) return Refused();
        return DiagReply{kStatusAccepted, {outcome->sw1, outcome->sw2, outcome->attemptsLeft}};
    };
}

// Read done, type reported, type. The read starts once the card is usable
// and may take a few polls.
std::optional<DiagReply> AnswerReadUsim(const DiagRequest&, ScenarioState& state) {
    std::array<uint8_t, 3> result = {0, 0, 0};
    state.Modify([&](ScenarioData& data) {
        // While the card is not usable or the read is still slow, the reply stays {0, 0, 0}, and
        // the request is accepted anyway.
        if (!CardIsUsable(data)) return;
        if (StillSlow(TakePoll(data.session.usimReadPolls), data.usim.readPolls)) return;
        result = {1, static_cast<uint8_t>(data.usim.typeReported ? 1 : 0),
                  data.usim.typeReported ? data.usim.type : uint8_t{0}};
    });
    return DiagReply{kStatusAccepted, {result.begin(), result.end()}};
}

// A file read answers with the record while the card is usable.
template <typename Record>
DiagHandler FileReader(Record UsimScenario::*record) {
    return [record](const DiagRequest&, ScenarioState& state) -> std::optional<DiagReply> {
        // Read-only, so a snapshot is enough and no lock is held while the reply is built.
        const ScenarioData data = state.Snapshot();
        if (!CardIsUsable(data)) return Refused();
        const Record& bytes = data.usim.*record;
        return DiagReply{kStatusAccepted, {bytes.begin(), bytes.end()}};
    };
}

// The payload must hold at least one full record; bytes beyond it are ignored. The copy is made
// before Modify, and an unusable card leaves the stored record unchanged and gets a refusal.
template <typename Record>
DiagHandler FileWriter(Record UsimScenario::*record) {
    return [record](const DiagRequest& request, ScenarioState& state) -> std::optional<DiagReply> {
        Record incoming;
        if (request.payload.size() < incoming.size()) return Refused();
        std::copy_n(request.payload.begin(), incoming.size(), incoming.begin());
        bool written = false;
        state.Modify([&](ScenarioData& data) {
            if (!CardIsUsable(data)) return;
            data.usim.*record = incoming;
            written = true;
        });
        return written ? DiagReply{} : Refused();
    };
}

}  // namespace

void RegisterD2FamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyD2, kD2CardState, AnswerCardState);
    // One handler per subcommand from kD2VerifyPin to kD2Unblock. This relies on CodeOperation's
    // values equalling those subcommand numbers.
    for (uint16_t sub = kD2VerifyPin; sub <= kD2Unblock; ++sub)
        table.Register(kFamilyD2, sub, CodeOperationHandler(static_cast<CodeOperation>(sub)));
    table.Register(kFamilyD2, kD2ReadUsim, AnswerReadUsim);
    table.Register(kFamilyD2, kD2ReadPlmnAct, FileReader(&UsimScenario::plmnAct));
    table.Register(kFamilyD2, kD2WritePlmnAct, FileWriter(&UsimScenario::plmnAct));
    table.Register(kFamilyD2, kD2ReadSmsp, FileReader(&UsimScenario::smsp));
    table.Register(kFamilyD2, kD2WriteSmsp, FileWriter(&UsimScenario::smsp));
    table.Register(kFamilyD2, kD2ReadServiceTable, FileReader(&UsimScenario::serviceTable));
    table.Register(kFamilyD2, kD2ReadEnabledServices, FileReader(&UsimScenario::enabledServices));
    table.Register(kFamilyD2, kD2ReadFplmn, FileReader(&UsimScenario::fplmn));
}

}  // namespace zsim
