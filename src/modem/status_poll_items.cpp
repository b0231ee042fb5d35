// The status poll and the start-up wait for service: both send the status
// request; the poll hands the reply to the status display, the wait only
// looks for service.
#include <algorithm>

#include "log/debug_log.h"
#include "modem/cf_exchange.h"
#include "modem/command_worker.h"
#include "modem/network_name.h"
#include "modem/status_items.h"
#include "modem/status_log.h"

namespace modem {

namespace {

constexpr const char* kInitialisingModem = "\n모뎀 초기화 중...";
// Polls without service after which the start-up goes on regardless.
constexpr int kServiceWaitLimit = 20;
// The system mode and service state with which the modem reports itself ready.
constexpr uint8_t kSysModeReady = 5;
constexpr uint8_t kSrvStatusInService = 2;

std::string ProviderNameOf(const cf::StatusReply& reply) {
    if (reply.prvName[0] == 0) return LookupNetworkName(reply.onsRecord);
    return reply.ProviderName();
}

}  // namespace

void RunStatusPoll(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_STATUS));
    StatusDisplay* display = worker.Display();
    if (display != nullptr && !display->BeforePoll(worker)) return;

    const uint8_t result = cf::Send(worker, cf::kStatus);
    worker.CountExchange(result);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "DM_STATUS Com Error ");
        return;
    }
    const auto reply = cf::LastReply<cf::StatusReply>(worker);
    if (reply.header.Status() != 0) return;

    const std::string providerName = ProviderNameOf(reply);
    worker.State().UpdateRecords([&](ModemRecords& r) { r.providerName = providerName; });
    worker.State().lastRegistrationCause.store(reply.anyCauseErr);
    // The modem's count of new messages decides whether the messaging panel
    // moves the modem's messages into the store.
    worker.State().newMessageCount.store(std::max<int>(0, reply.NewSmsCount()));
    LogStatusReply(reply);

    // The display reads sys_mode and ons_record for the network mode indicator
    // and the rest for its status rules.
    if (display != nullptr)
        display->OnStatusReply(worker, worker.Local().reply.data(), worker.Local().replyLength);
}

void RunStatusCheck(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_STATUS_CHECK));
    const uint8_t result = cf::Send(worker, cf::kStatus);
    if (result != 0) {
        // Nothing queued: the worker falls back to the status poll.
        DebugLog(LEVEL_ERR, "DM_STATUS CHECK Com Error ");
        return;
    }
    worker.CountExchange(result);
    const auto reply = cf::LastReply<cf::StatusReply>(worker);
    if (reply.header.Status() != 0) return;

    WorkerLocal& local = worker.Local();
    if (reply.sysMode == kSysModeReady && reply.srvStatus == kSrvStatusInService) {
        local.waitCounter = 0;
        worker.Queue(DM_GET_TIME, QueueEnd::Head);
        return;
    }
    ++local.waitCounter;
    if (local.waitCounter > kServiceWaitLimit) {
        local.waitCounter = 0;
        worker.SetInfoLine("");
        worker.Queue(DM_GET_TIME, QueueEnd::Head);
        return;
    }
    if (local.waitCounter <= 1) worker.SetInfoLine("");
    worker.SetStatusText(kInitialisingModem);
    worker.AppendInfoProgress();
    worker.Queue(DM_STATUS_CHECK, QueueEnd::Head);
}

}  // namespace modem
