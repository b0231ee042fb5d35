// The start-up's identity queries: the registration check, the service
// flags and the firmware version.
#include <cstdio>

#include "log/debug_log.h"
#include "modem/cf_exchange.h"
#include "modem/command_worker.h"
#include "modem/status_items.h"
#include "settings/settings_file.h"

namespace modem {

namespace {

constexpr const char* kInitialisingModem = "\n모뎀 초기화 중...";
constexpr const char* kNotRegistered = "등록되지 않은 단말기 입니다.";
// The notice's lifetime in seconds, passed to ShowNotice.
constexpr int kNotRegisteredNoticeSeconds = 5;
// Bit 0 of the ETC flags reply; when it is set, the not-registered notice is shown. No other bit
// is examined here.
constexpr uint8_t kEtcNotRegisteredBit = 0x01;
// 30 s; the period given to kTimerSimReal once the firmware version has been read.
constexpr uint32_t kSimRealDelayMs = 30000;

}  // namespace

// The exchange is counted, and its reply read, only when a reply came; a failure is only logged.
// Either way DM_GET_SERVICE goes to the head of the queue, so it runs next.
void RunGetEtc(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_ETC));
    worker.SetStatusText(kInitialisingModem);
    const uint8_t result = cf::Send(worker, cf::kEtc);
    if (result == 0) {
        worker.CountExchange(result);
        DebugLog(LEVEL_ST, "main DM_GET_ETC OK");
        // The reply is read only on the success branch, after the Send that produced it.
        if (cf::LastReply<cf::FlagsReply>(worker).flags & kEtcNotRegisteredBit)
            worker.View().ShowNotice(kNotRegistered, kNotRegisteredNoticeSeconds);
    } else {
        DebugLog(LEVEL_ERR, "main DM_GET_ETC: Com Error ");
    }
    // The check only informs; the start-up goes on either way.
    worker.Queue(DM_GET_SERVICE, QueueEnd::Head);
}

// Unlike RunGetEtc, this counts the exchange whether it failed or not. On failure it returns
// without queueing anything, so the start-up chain stops there. On success it records the flags
// and sets the APN before queueing DM_SIM_STATUS at the head.
void RunGetService(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_SERVICE));
    const uint8_t result = cf::Send(worker, cf::kGetService);
    worker.CountExchange(result);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "DM_GET_SERVICE  : Com Error ");
        return;
    }
    worker.View().ShowIndicator(kIconConnection, 1);
    // The flags go into an atomic, which other threads can read without the records update.
    worker.State().serviceFlags.store(cf::LastReply<cf::FlagsReply>(worker).flags);
    worker.SubDmFunction(DM_SET_APN, 0, FromWorker::Yes, 0);
    worker.View().ShowIndicator(kIndicatorCall, 0);
    worker.Queue(DM_SIM_STATUS, QueueEnd::Head);
}

// The version is logged in decimal but saved in hex. Example: major 0x12 and minor 3 log "18.3"
// and save "12.3". Each value comes from LoadLe16, so it is at most 0xFFFF and the text at most
// "ffff.ffff", which fits in 16 bytes.
void RunGetInfoVersion(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_INFO_VER));
    const uint8_t result = cf::Send(worker, cf::kInfoVersion);
    if (result != 0) {
        // Nothing queued: the start-up stops here and the worker polls.
        DebugLog(LEVEL_ERR, "get info version error ");
        return;
    }
    worker.CountExchange(result);
    const auto reply = cf::LastReply<cf::VersionReply>(worker);
    FirmwareVersion version{LoadLe16(reply.major), LoadLe16(reply.minor), LoadLe16(reply.third)};
    DebugLog(LEVEL_ST, "Binary Version=%d.%d", version.major, version.minor);
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", version.major, version.minor);
    settings::Write(settings::kSoftwareVersion, text);
    // Only the firmware field of the records is replaced.
    worker.State().UpdateRecords([&](ModemRecords& r) { r.firmware = version; });

    worker.View().StartTimer(kTimerSimReal, kSimRealDelayMs);

    // An empty stored centre sends the chain to the USIM read. A stored centre sets the SMS
    // settings right away and continues with the status check.
    if (settings::Read(settings::kSmsCentreStored).empty()) {
        // No centre stored yet: fetch it from the USIM first.
        worker.Queue(DM_GET_EFSMSP_STARTUP, QueueEnd::Head);
    } else {
        worker.SubDmFunction(DM_SET_SMS, 0, FromWorker::Yes, 0);
        worker.Queue(DM_STATUS_CHECK, QueueEnd::Head);
    }
}

}  // namespace modem
