// Submitting a message and asking for its result. The worker submits what
// the send slot holds; while SendState is 1 its scheduling asks for the
// result once a period, and gives up after a while so that a send always
// ends with a report to the messaging window.
#include <cstring>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/message_calls.h"
#include "modem/message_exchange.h"
#include "modem/message_requests.h"
#include "modem/message_store_commands.h"
#include "modem/sms_centre_number.h"
#include "modem/work_ids.h"
#include "settings/settings_file.h"

namespace modem {
namespace {

using message_exchange::Outcome;
using message_exchange::ReplyBuffer;
using message_exchange::Send;

constexpr uint32_t kSubmitTimeoutMs = 10000;
constexpr uint32_t kResultPauseMs = 1000;
// The report of a submission that failed (lParam of 0x5F5).
constexpr int64_t kSendFailed = 1;
constexpr uint64_t kResultReported = 0;  // wParam of a result

// The own number as the callback is compared with it: "+82"/"82" -> "0".
std::string OwnNumber() {
    return NormaliseSmsCentre(settings::Read(settings::kOwnNumber)).number;
}

}  // namespace

uint16_t SmsSendSubFunction(CommandWorker& worker, uint32_t, uintptr_t) {
    const SendSlot slot = worker.State().Records().sendSlot;
    d0::SmsSendRequest request{};
    if (MakeSendRequest(slot.submission, OwnNumber(), request) != SendBuild::Ready) {
        DebugLog(LEVEL_ERR, "sub DM_SMS_SEND does not fit the submission ");
        return SUB_BAD_ARGUMENT;
    }
    const Outcome o = Send(worker, request, kSubmitTimeoutMs);
    if (o.result != 0) {
        DebugLog(LEVEL_ERR, "sub DM_SMS_SEND Com Error ");
        return SUB_COM_ERROR;
    }
    if (o.status != 0) {
        DebugLog(LEVEL_ERR, "sub DM_SMS_SEND result error = 0x%04x  ", o.status);
        return SUB_REFUSED;
    }
    ModemState& state = worker.State();
    const uint64_t now = worker.Clock().NowMs();
    state.submittedAtMs.store(now);
    state.nextResultPollMs.store(now + kSubmissionResultPeriodMs);
    state.sendState.store(kSendSubmitted);
    return DM_SMS_SEND;
}

void SmsSendItem(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SMS_SEND));
    const SendSlot slot = worker.State().Records().sendSlot;
    if (slot.cancelled) {
        worker.State().sendState.store(kSendIdle);
        return;
    }
    const uint16_t result = worker.SubDmFunction(DM_SMS_SEND, 0, FromWorker::Yes);
    if (result != DM_SMS_SEND) {
        const uint64_t wParam = slot.recipients > 1 ? kSendFailedOfSeveral : uint64_t{result};
        worker.Messaging().Post(kMsgSmsResult, wParam, kSendFailed);
    }
}

void SmsInspectedItem(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SMS_INSPECTED));
    ModemState& state = worker.State();
    if (state.sendState.load() != kSendSubmitted) return;
    const uint64_t now = worker.Clock().NowMs();
    state.nextResultPollMs.store(now + kSubmissionResultPeriodMs);

    ReplyBuffer reply{};
    const Outcome o = Send(worker, MakeSubmissionResultRequest(), kExchangeTimeoutMs, reply);
    worker.CountExchange(o.result);
    if (o.result != 0 || o.length < sizeof(d0::SubmissionResultReply)) {
        DebugLog(LEVEL_ERR, "DM_SMS_INSPECTED Com Error");
    } else {
        d0::SubmissionResultReply r;
        std::memcpy(&r, reply.data(), sizeof r);
        const int status = LoadLe16(r.reportStatus);
        const int cause = LoadLe16(r.cause);
        if (r.available != 0) {
            worker.Clock().Sleep(kResultPauseMs);
            state.sendState.store(kSendReported);
            worker.Messaging().Post(kMsgSmsResult, kResultReported, status);
            DebugLog(LEVEL_SMS,
                     "DM_SMS_INSPECTED: Send OK availabl_flag=%d, report_status=%d, cause_val=%d",
                     r.available, status, cause);
            return;
        }
        DebugLog(LEVEL_SMS,
                 "DM_SMS_INSPECTED: Sending availabl_flag=%d, report_status=%d, cause_val=%d",
                 r.available, status, cause);
    }
    // No result within the give-up time: the submission is reported failed
    // rather than left waiting for ever.
    if (now - state.submittedAtMs.load() >= kSubmissionResultGiveUpMs) {
        DebugLog(LEVEL_ERR, "DM_SMS_INSPECTED: no result, given up");
        state.sendState.store(kSendReported);
        const uint64_t wParam = state.Records().sendSlot.recipients > 1 ? kSendFailedOfSeveral
                                                                        : uint64_t{SUB_COM_ERROR};
        worker.Messaging().Post(kMsgSmsResult, wParam, kSendFailed);
    }
}

bool SubmissionResultDue(CommandWorker& worker) {
    const ModemState& state = worker.State();
    return state.sendState.load() == kSendSubmitted &&
           worker.Clock().NowMs() >= state.nextResultPollMs.load();
}

}  // namespace modem
