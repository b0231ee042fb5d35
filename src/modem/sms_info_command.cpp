// DM_SMS_INFO: the modem's message store. At start-up the worker waits here
// until the store is ready; from the user interface it only refreshes the
// USIM's message slot count.
#include <array>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d0_packets.h"
#include "modem/startup_commands.h"
#include "modem/work_ids.h"

namespace modem {

namespace {

// Not-ready rounds the start-up waits before it gives up on the modem.
constexpr int kMaxNotReadyRounds = 100;
constexpr int kPresetMaxNameLength = 65;

constexpr const char* kInitialisationFailed =
    "모뎀의 초기화에 실패 하였습니다.\n\n확인을 누르시면 모뎀을 새로 시작합니다.";

void PresetPhoneBookLimits(ModemState& state) {
    state.UpdateRecords([](ModemRecords& records) {
        for (PhoneBookCapacity* book : {&records.usimPhoneBook, &records.secondPhoneBook}) {
            book->maxNameLength = kPresetMaxNameLength;
            book->maxNumberLength = kPhoneBookMaxNumberLength;
        }
    });
}

void OnStoreReady(CommandWorker& worker, const d0::StoreInfoReply& info) {
    ModemState& state = worker.State();
    state.smsMaxSlot.store(info.usimSlots);
    state.smsReady.store(true);
    // The line carries a literal "%d": that is how it always read.
    DebugLog(LEVEL_SMS, "sms_max_slot = 0x%%d");
    PresetPhoneBookLimits(state);
    worker.Local().progressCounter = 0;
    worker.Queue(DM_GET_OWNER_NUM, QueueEnd::Head);
}

void OnStoreNotReady(CommandWorker& worker, const d0::StoreInfoReply& info) {
    worker.State().smsReady.store(false);
    DebugLog(LEVEL_SMS, "false sms_max_slot = 0x%02x\n", info.usimSlots);
    worker.AppendInfoProgress();
    int& rounds = worker.Local().progressCounter;
    if (++rounds > kMaxNotReadyRounds) {
        rounds = 0;
        worker.Box(kInitialisationFailed, platform::MessageIcon::Warning);
        // The reset brings the modem back through the device-presence watch,
        // which starts the worker anew.
        worker.Queue(DM_SET_POWER_RESET, QueueEnd::Head);
        return;
    }
    // At the tail: a user's command waiting for the hand-over may run
    // between two rounds of a slow message store.
    worker.Queue(DM_SMS_INFO, QueueEnd::Tail);
}

}  // namespace

void SmsInfoItem(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SMS_INFO));
    const d0::StoreInfoRequest request = d0::MakeStoreInfoRequest();
    WorkerLocal& local = worker.Local();
    const uint8_t result =
        worker.Exchange(d0::PacketBytes(request), sizeof request, local.reply.data(),
                        local.reply.size(), local.replyLength);
    // Counted: the worker repeats the item after a failed exchange.
    worker.CountExchange(result);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "get sim info2 error");
        return;
    }
    const d0::StoreInfoReply info = d0::ReadStoreInfoReply(local.reply.data(), local.replyLength);
    if (info.ready != 0)
        OnStoreReady(worker, info);
    else
        OnStoreNotReady(worker, info);
}

uint16_t SmsInfoSubFunction(CommandWorker& worker, uint32_t, uintptr_t) {
    const d0::StoreInfoRequest request = d0::MakeStoreInfoRequest();
    std::array<uint8_t, kReplyBufferSize> reply{};
    size_t replyLength = 0;
    const uint8_t result = worker.Exchange(d0::PacketBytes(request), sizeof request, reply.data(),
                                           reply.size(), replyLength);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "get sim info2 error");
        return SUB_COM_ERROR;
    }
    const d0::StoreInfoReply info = d0::ReadStoreInfoReply(reply.data(), replyLength);
    worker.State().smsMaxSlot.store(info.usimSlots);
    DebugLog(LEVEL_SMS, "sub sms_max_slot = 0x%02x ", info.usimSlots);
    return DM_SMS_INFO;
}

}  // namespace modem
