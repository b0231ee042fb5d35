/*
 * Runs the store-free message and phone-book commands in SubDmFunction form. Each one builds its
 * request with the message_requests builders, sends it through message_exchange::Send and returns
 * its own work id on success. It returns SUB_COM_ERROR when no reply came, SUB_REFUSED when the
 * modem answered with a nonzero status, and SUB_BAD_ARGUMENT when the caller's argument or payload
 * cannot be used. Only PbInfoSubFunction leaves state behind: it writes the capacity it reads into
 * the worker's records.
 */
#include "modem/message_commands.h"

#include <array>
#include <cstring>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/message_exchange.h"
#include "modem/message_requests.h"
#include "modem/work_ids.h"

namespace modem {
namespace {

// Timeout of the SMS tag and delete exchanges, 10 s.
constexpr uint32_t kSlowTimeoutMs = 10000;
// Timeout of the phone-book delete exchange, 6 s.
constexpr uint32_t kPhoneBookTimeoutMs = 6000;
// Pause before every phone-book information attempt, the first one included.
constexpr uint32_t kPbInfoPauseMs = 10;

using message_exchange::Outcome;
using message_exchange::Result;
using message_exchange::Send;

}  // namespace

// The builder fixes the storage to the USIM and the tag to 1, so `slot` is the only input. The two
// log lines tell a lost reply apart from a refusal, and Result maps them to 0x7001 and 0x7002.
uint16_t SmsSetTagSubFunction(CommandWorker& worker, uint32_t slot, uintptr_t) {
    DebugLog(LEVEL_SMS, "SMS SetTag Index=%d, stroage_type=%d", static_cast<int>(slot),
             static_cast<int>(d0::kStorageUsim));
    const Outcome o = Send(worker, MakeSetTagRequest(slot), kSlowTimeoutMs);
    if (o.result != 0)
        DebugLog(LEVEL_ERR, "sub DM SMS SETTAG Com Error ");
    else if (o.status != 0)
        DebugLog(LEVEL_ERR, "sub DM SMS SETTAG Packet Result  Fail!!! ");
    return Result(o, DM_SMS_SETTAG);
}

// Sends two store deletes, with selector 1 and then selector 2. The first outcome is thrown away,
// so the second is always sent and alone decides the returned result.
uint16_t SmsRemoveNvAllSubFunction(CommandWorker& worker, uint32_t, uintptr_t) {
    Send(worker, MakeDeleteStoreRequest(1), kSlowTimeoutMs);
    return Result(Send(worker, MakeDeleteStoreRequest(2), kSlowTimeoutMs), DM_SMS_REMOVENVALL);
}

uint16_t SmsRemoveAtNvSubFunction(CommandWorker& worker, uint32_t slot, uintptr_t) {
    return Result(Send(worker, MakeDeleteOneRequest(d0::kStorageModem, slot), kSlowTimeoutMs),
                  DM_SMS_REMOVEATNV);
}

uint16_t SmsRemoveAtSimSubFunction(CommandWorker& worker, uint32_t slot, uintptr_t) {
    DebugLog(LEVEL_SMS, "SMS Sim Delete index=%d", static_cast<int>(slot));
    const Outcome o = Send(worker, MakeDeleteOneRequest(d0::kStorageUsim, slot), kSlowTimeoutMs);
    if (o.result != 0) {
        DebugLog(LEVEL_ERR, "DM_SMS_REMOVEATSIM Com Error");
    } else {
        DebugLog(LEVEL_SMS, "SMS Sim Delete Result=0x%02X", o.status);
    }
    return Result(o, DM_SMS_REMOVEATSIM);
}

// `payload` must point to a d1::DeletePayload. It is copied byte-wise, so the pointer need not be
// aligned. Its index is read little-endian, and its selector replaces the builder's USIM default.
// A refusal still returns DM_PBOOK_DEL, because only a lost reply counts as failure.
uint16_t PbDeleteSubFunction(CommandWorker& worker, uint32_t, uintptr_t payload) {
    if (payload == 0) return SUB_BAD_ARGUMENT;
    d1::DeletePayload p;
    std::memcpy(&p, reinterpret_cast<const void*>(payload), sizeof p);
    d1::DeleteRequest request = MakePbDeleteRequest(LoadLe32(p.index));
    request.payload.selector = p.selector;
    const Outcome o = Send(worker, request, kPhoneBookTimeoutMs);
    if (o.result != 0) {
        DebugLog(LEVEL_ERR, "phonebook delete error");
        return SUB_COM_ERROR;
    }
    return DM_PBOOK_DEL;  // the modem's status is not examined
}

// Sends nothing; it reports success at once.
uint16_t PbDeleteAllSubFunction(CommandWorker&, uint32_t, uintptr_t) {
    return DM_PBOOK_DELALL;
}

// A selector above 0xFF is refused before the narrowing cast, so 0x101 cannot wrap to 1 and pass
// for the USIM. MakePbInfoRequest then refuses any selector other than the USIM or the modem's
// book.
uint16_t PbInfoSubFunction(CommandWorker& worker, uint32_t selector, uintptr_t) {
    const auto request =
        selector <= 0xFF ? MakePbInfoRequest(static_cast<uint8_t>(selector)) : std::nullopt;
    if (!request) return SUB_BAD_ARGUMENT;
    message_exchange::ReplyBuffer reply{};
    // A lost reply is tried again, seven times at most; a refusal is final.
    for (int attempt = 1;; ++attempt) {
        worker.Clock().Sleep(kPbInfoPauseMs);
        // The same buffer serves every attempt; it is read only after the attempt that got a
        // reply.
        const Outcome o = Send(worker, *request, kExchangeTimeoutMs, reply);
        if (o.result == 0) {
            if (o.status != 0) return SUB_REFUSED;
            break;
        }
        // With attempts counted from 1, the request is sent at most seven times. A seventh lost
        // reply returns SUB_COM_ERROR.
        if (attempt >= kPbInfoAttempts) {
            DebugLog(LEVEL_ERR, "phonebook init information error");
            return SUB_COM_ERROR;
        }
    }
    const d1::InfoReply* info = reinterpret_cast<const d1::InfoReply*>(reply.data());
    PhoneBookCapacity capacity;
    capacity.totalSlots = LoadLe16(info->total);
    capacity.usedSlots = LoadLe16(info->used);
    capacity.maxNameLength = LoadLe16(info->maxNameLength);
    // Unlike the other three fields, the number length is a fixed constant, not a value from the
    // reply.
    capacity.maxNumberLength = d1::kMaxDialLength;
    // A USIM result goes to usimPhoneBook. The only other selector that gets this far is the
    // modem's book, and its result goes to secondPhoneBook.
    const bool usim = selector == d1::kSelectorUsim;
    worker.State().UpdateRecords([&](ModemRecords& records) {
        (usim ? records.usimPhoneBook : records.secondPhoneBook) = capacity;
    });
    // Only the USIM capacity is logged.
    if (usim) {
        DebugLog(LEVEL_PB, "PBook USIM Saved=%d, MaxSaved=%d, MaxNameLen=%d, MaxDialLen=%d",
                 capacity.usedSlots, capacity.totalSlots, capacity.maxNameLength,
                 capacity.maxNumberLength);
    }
    return DM_PBOOK_INFO;
}

}  // namespace modem
