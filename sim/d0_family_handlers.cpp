/*
 * Answers the message-family store-information and centre-address requests, and registers them
 * together with the message-store handlers. Both handlers read or change the scenario only inside
 * ScenarioState::Modify.
 */
#include "d0_family_handlers.h"

#include "reply_bytes.h"
#include "scenario_field_kinds.h"

namespace zsim {

namespace {

// Ready flag and the number of message slots of the USIM. A slow message
// store answers "not ready" for its first polls after power-on.
std::optional<DiagReply> AnswerStoreInfo(const DiagRequest&, ScenarioState& state) {
    uint8_t ready = 0;
    uint8_t slots = 0;
    state.Modify([&](ScenarioData& data) {
        // ready stays 0 while StillSlow judges the poll taken from session.smsInfoPolls against
        // sms.readyPolls. It becomes 1 after that.
        ready = StillSlow(TakePoll(data.session.smsInfoPolls), data.sms.readyPolls) ? 0 : 1;
        slots = data.sms.usimSlots;
    });
    return DiagReply{kStatusAccepted, {ready, slots}};
}

std::optional<DiagReply> AnswerSetCentreAddress(const DiagRequest& request, ScenarioState& state) {
    // The request needs 36 + 3 = 39 bytes. Shorter requests are refused.
    if (request.payload.size() < kCentreAddressField + kCentreTypeField)
        return DiagReply{kStatusRefused, {}};
    const std::string_view address = FieldText(request.payload.first(kCentreAddressField), {0});
    const std::string_view type =
        FieldText(request.payload.subspan(kCentreAddressField, kCentreTypeField), {0});
    // Both fields are checked before anything is stored, so a refused request leaves the saved
    // address and type as they were.
    if (!IsPrintableText(address) || !IsPrintableText(type)) return DiagReply{kStatusRefused, {}};
    state.Modify([&](ScenarioData& data) {
        data.sms.centreAddress = std::string(address);
        data.sms.centreType = std::string(type);
    });
    return DiagReply{};
}

}  // namespace

void RegisterD0FamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyD0, kD0StoreInfo, AnswerStoreInfo);
    table.Register(kFamilyD0, kD0SetCentreAddress, AnswerSetCentreAddress);
    RegisterMessageStoreHandlers(table);
}

}  // namespace zsim
