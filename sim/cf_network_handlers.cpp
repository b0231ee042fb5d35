// Family 0xCF, network search and selection: a search runs for a settable
// number of polls, then lists up to five networks; a manual choice is
// answered "busy" for a while, then registered, not found or refused.
#include <algorithm>

#include "cf_family_handlers.h"
#include "reply_bytes.h"

namespace zsim {

namespace {

constexpr size_t kEntryLeadBytes = 26;  // entry bytes before the status, not used
constexpr size_t kEntrySize = 34;
constexpr uint8_t kManualMode = 1;
constexpr size_t kSelectionPayload = 9;
// What the registration check answers.
constexpr uint8_t kFound = 1;
constexpr uint32_t kRegistered = 1;
constexpr uint32_t kRegistrationRefused = 2;

std::optional<DiagReply> AnswerSearchStart(const DiagRequest&, ScenarioState& state) {
    state.Modify([](ScenarioData& data) {
        data.session.searchStarted = true;
        data.session.searchChecks = 0;
    });
    return DiagReply{};
}

// Data byte 0: non-zero once the search is done. Without a search started
// the modem refuses the check.
std::optional<DiagReply> AnswerSearchCheck(const DiagRequest&, ScenarioState& state) {
    std::optional<DiagReply> reply;
    state.Modify([&](ScenarioData& data) {
        if (!data.session.searchStarted) {
            reply = DiagReply{kStatusRefused, {}};
            return;
        }
        const bool busy = StillSlow(TakePoll(data.session.searchChecks), data.network.searchPolls);
        reply = DiagReply{kStatusAccepted, {static_cast<uint8_t>(busy ? 0 : 1)}};
    });
    return reply;
}

// A 32-bit count, then five entries of 34 bytes (unused ones zero).
std::optional<DiagReply> AnswerSearchRead(const DiagRequest&, ScenarioState& state) {
    const NetworkScenario network = state.Snapshot().network;
    const size_t count = std::min(network.networks.size(), kMaxFoundNetworks);
    ReplyBytes bytes;
    bytes.U16(static_cast<uint16_t>(count)).U16(0);
    for (size_t i = 0; i < kMaxFoundNetworks; ++i) {
        if (i >= count) {
            bytes.Raw(std::vector<uint8_t>(kEntrySize, 0));
            continue;
        }
        const FoundNetwork& found = network.networks[i];
        bytes.Raw(std::vector<uint8_t>(kEntryLeadBytes, 0))
            .U8(found.status)
            .Raw(found.digits)
            .U8(0);
    }
    return DiagReply{kStatusAccepted, bytes.Take()};
}

bool IsDigitSlot(uint8_t value) {
    return value <= 9 || value == kNoDigit;
}

// Payload: mode, marker, three country and three network digits, marker. A
// binary mode 1 chooses the network by hand; anything else (mode 0, or the
// ASCII form) returns to automatic selection.
std::optional<DiagReply> AnswerSelect(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < kSelectionPayload) return DiagReply{kStatusRefused, {}};
    if (request.payload[0] != kManualMode) {
        state.Modify([](ScenarioData& data) {
            data.session.pendingRegistration.reset();
            data.session.manualNetwork.reset();
        });
        return DiagReply{};
    }
    NetworkDigits digits{};
    std::copy_n(request.payload.begin() + 2, digits.size(), digits.begin());
    if (!std::all_of(digits.begin(), digits.end(), IsDigitSlot))
        return DiagReply{kStatusRefused, {}};
    state.Modify([&](ScenarioData& data) {
        data.session.pendingRegistration = digits;
        data.session.registrationChecks = 0;
    });
    return DiagReply{};
}

RegistrationOutcome OutcomeFor(const ScenarioData& data, const NetworkDigits& digits) {
    if (data.network.registration != RegistrationOutcome::Auto) return data.network.registration;
    const size_t listed = std::min(data.network.networks.size(), kMaxFoundNetworks);
    for (size_t i = 0; i < listed; ++i) {
        const FoundNetwork& found = data.network.networks[i];
        if (found.digits == digits)
            return found.status == kNetworkForbidden ? RegistrationOutcome::Refused
                                                     : RegistrationOutcome::Registered;
    }
    return RegistrationOutcome::NotFound;
}

// Status not 0 while busy; then data byte 0 plmn_found, bytes 1-4 plmn_reg.
std::optional<DiagReply> AnswerRegistrationCheck(const DiagRequest&, ScenarioState& state) {
    std::optional<DiagReply> reply;
    state.Modify([&](ScenarioData& data) {
        auto answer = [&](uint8_t found, uint32_t reg) {
            reply = DiagReply{kStatusAccepted, ReplyBytes()
                                                   .U8(found)
                                                   .U16(static_cast<uint16_t>(reg))
                                                   .U16(static_cast<uint16_t>(reg >> 16))
                                                   .Take()};
        };
        if (!data.session.pendingRegistration) {
            answer(0, 0);
            return;
        }
        if (StillSlow(TakePoll(data.session.registrationChecks),
                      data.network.registrationBusyPolls)) {
            reply = DiagReply{kStatusRefused, {}};
            return;
        }
        const NetworkDigits digits = *data.session.pendingRegistration;
        switch (OutcomeFor(data, digits)) {
            case RegistrationOutcome::Registered:
            case RegistrationOutcome::Auto:
                data.session.pendingRegistration.reset();
                data.session.manualNetwork = digits;
                answer(kFound, kRegistered);
                return;
            case RegistrationOutcome::Refused:
                data.session.pendingRegistration.reset();
                answer(kFound, kRegistrationRefused);
                return;
            case RegistrationOutcome::NotFound:
                answer(0, 0);
                return;
        }
    });
    return reply;
}

}  // namespace

void RegisterCfNetworkHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyCf, kCfSelectNetwork, AnswerSelect);
    table.Register(kFamilyCf, kCfSearchStart, AnswerSearchStart);
    table.Register(kFamilyCf, kCfSearchCheck, AnswerSearchCheck);
    table.Register(kFamilyCf, kCfSearchRead, AnswerSearchRead);
    table.Register(kFamilyCf, kCfRegistrationCheck, AnswerRegistrationCheck);
}

}  // namespace zsim
