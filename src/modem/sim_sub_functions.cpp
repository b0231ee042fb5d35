// What SubDmFunction runs for DM_SIM_STATUS, DM_SIM_VERIFY and DM_SIM_REAL,
// on the caller's thread with a reply buffer of its own.
#include <array>
#include <cstdio>
#include <string>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d2_packets.h"
#include "modem/sim_code_request.h"
#include "modem/sim_exchange.h"
#include "modem/sim_items.h"
#include "modem/sim_texts.h"
#include "modem/status_word.h"
#include "settings/settings_file.h"

namespace modem::sim {

namespace {

using ReplyBuffer = std::array<uint8_t, kReplyBufferSize>;

// Only the low four bits choose the sub-command; bit 31 (kVerifyWithoutBox) is read separately.
// For example, 0x80000005 gives sub-command 5 with no box.
constexpr uint32_t kSubCommandMask = 0x0F;

// The PIN-enabled setting changes only when the card is available and the PIN check is off,
// required or verified; other states leave it as it was. The retry count is written in every case.
void RecordPinState(const CardState& card) {
    if (card.uimstat == kCardAvailable) {
        switch (card.lockState) {
            case kPinCheckOff:
                settings::Write(settings::kPinEnabled, 0);
                break;
            case kPinRequired:
            case kPinVerified:
                settings::Write(settings::kPinEnabled, 1);
                break;
            default:
                break;
        }
    }
    settings::Write(settings::kUnblockAttempts, card.retryCount);
}

// snprintf cuts any output longer than 159 characters.
std::string Format(const char* format, int value) {
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const char* AcceptedText(uint16_t subCommand) {
    switch (subCommand) {
        case d2::kVerifyPin:
            return simtext::kPinAccepted;
        case d2::kChangePin:
            return simtext::kPinChanged;
        case d2::kDisablePin:
            return simtext::kPinCheckOff;
        case d2::kEnablePin:
            return simtext::kPinCheckOn;
        default:
            // Among the five sub-commands VerifySub accepts, only unblock reaches this default.
            return simtext::kUnblockAccepted;
    }
}

struct VerifyOutcome {
    // The default result is SUB_COM_ERROR. A wrong code, an unusable unblock code and a card that
    // is not a proper USIM keep it; only their messages differ.
    uint16_t result = SUB_COM_ERROR;
    std::string message;
};

VerifyOutcome JudgeCodeReply(uint16_t subCommand, const d2::CodeReply& reply) {
    const bool unblocking = subCommand == d2::kUnblockPin;
    VerifyOutcome outcome;
    switch (JudgeStatusClass(ClassifyStatusWord(reply.sw1, reply.sw2))) {
        case CodeOutcome::Accepted:
            outcome.message = AcceptedText(subCommand);
            outcome.result =
                unblocking ? uint16_t{SUB_PIN_BLOCKED_OR_UNBLOCKED} : uint16_t{DM_SIM_VERIFY};
            break;
        case CodeOutcome::NoAttemptsLeft:
            if (unblocking) {
                outcome.message = simtext::kUnblockUnusable;
            } else {
                outcome.result = SUB_PIN_BLOCKED_OR_UNBLOCKED;
                outcome.message = simtext::kPinBlocked;
            }
            break;
        case CodeOutcome::WrongCode:
            // For unblock, the count shown is the retry count stored by RecordPinState minus one:
            // a stored 10 shows 9. For a PIN, the card's attemptsLeft is shown.
            outcome.message = unblocking ? Format(simtext::kWrongUnblockFormat,
                                                  settings::Read(settings::kUnblockAttempts) - 1)
                                         : Format(simtext::kWrongPinFormat, reply.attemptsLeft);
            break;
        case CodeOutcome::NotProperUsim:
            outcome.message = simtext::kNotProperUsim;
            break;
    }
    // This runs after the switch, so for non-unblock operations zero attempts left overrides any
    // outcome, an accepted one included.
    if (reply.attemptsLeft == 0 && !unblocking) {
        outcome.result = SUB_PIN_BLOCKED_OR_UNBLOCKED;
        outcome.message = simtext::kPinBlocked;
    }
    return outcome;
}

}  // namespace

// On success it returns its own command number, which UnblockItem compares against.
uint16_t StatusSub(CommandWorker& worker, uint32_t, uintptr_t) {
    ReplyBuffer reply{};
    const CardStateAnswer answer = QueryCardState(worker, reply.data(), reply.size());
    if (answer.transaction != 0) {
        DebugLog(LEVEL_ERR, "sim status error ");
        return SUB_COM_ERROR;
    }
    const CardState& card = answer.card;
    DebugLog(LEVEL_ST, "SubFun SIM_STATUS: uimstat=%d, lock_state=%d, retry_cnt=%d", card.uimstat,
             card.lockState, card.retryCount);
    RecordPinState(card);
    return DM_SIM_STATUS;
}

uint16_t RealSub(CommandWorker& worker, uint32_t, uintptr_t) {
    ReplyBuffer reply{};
    const CardStateAnswer answer = QueryCardState(worker, reply.data(), reply.size());
    if (answer.transaction != 0) {
        DebugLog(LEVEL_ERR, "sub DM SIM REAL Com Error ");
        // A communication error still returns DM_SIM_REAL and leaves usimPresent unchanged; only
        // the log shows the failure.
        return DM_SIM_REAL;
    }
    const bool present = CountsAsPresent(answer.card.uimstat);
    worker.State().usimPresent.store(present);
    DebugLog(LEVEL_SIM, present ? "\nSIM In" : "\nSIM OUT");
    return DM_SIM_REAL;
}

uint16_t VerifySub(CommandWorker& worker, uint32_t argument, uintptr_t) {
    const uint16_t subCommand = static_cast<uint16_t>(argument & kSubCommandMask);
    // Masked values 0 and 6 to 15 are refused before any code is taken from the state.
    if (subCommand < d2::kVerifyPin || subCommand > d2::kUnblockPin) return SUB_REFUSED;

    ReplyBuffer reply{};
    size_t replyLength = 0;
    uint8_t transaction = 0;
    {
        CodeRequest request;
        // The use is passed so that codes nobody entered take the defaults for that operation.
        const EnteredCodes codes = worker.State().codes.Take(CodeUseOf(subCommand));
        BuildCodeRequest(subCommand, codes, request);
        transaction = TransactD2(worker, request.bytes, request.length, reply.data(), reply.size(),
                                 sizeof(d2::CodeReply), replyLength);
    }
    if (transaction != 0) {
        DebugLog(LEVEL_ERR, "sim chv1 verify error ");
        return SUB_COM_ERROR;
    }
    const auto code = d2::ReadLayout<d2::CodeReply>(reply.data(), replyLength);
    // A refused request is reported as a communication error and shows no box.
    if (d2::StatusOf(code.header) != 0) return SUB_COM_ERROR;

    DebugLog(LEVEL_ST, "SIM Result work %d = sw_code[0]=0x%02X,sw_code[2]=0x%02X", subCommand,
             code.sw1, code.sw2);
    const VerifyOutcome outcome = JudgeCodeReply(subCommand, code);
    // A taken unblock restarts the modem; the worker's item announces it.
    if (subCommand == d2::kUnblockPin && outcome.result == SUB_PIN_BLOCKED_OR_UNBLOCKED)
        return outcome.result;
    // Bit 31 set suppresses the box, but the result is still returned.
    if ((argument & kVerifyWithoutBox) == 0)
        worker.Box(outcome.message, platform::MessageIcon::Information);
    return outcome.result;
}

}  // namespace modem::sim
