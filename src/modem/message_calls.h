// What the callers of the store-touching message and phone-book commands
// hand to SubDmFunction through its `data` pointer: where the rows read go
// (the database, behind an interface so the command layer stays free of
// it) and the buffers written or filled. A sink goes as a pointer to the
// interface itself (converted to it before the cast to uintptr_t). Also the
// send slot the worker submits from.
#pragma once

#include <cstdint>
#include <vector>

#include "modem/d0_message_packets.h"
#include "modem/d1_packets.h"
#include "modem/message_requests.h"

namespace modem {

// DM_SMS_GET_LIST (argument: the storage type) adds one row per entry.
class ListedMessageSink {
  public:
    virtual ~ListedMessageSink() = default;
    // False when the store refused the row (the list ends with 0x7003).
    virtual bool AddListed(uint32_t storage, const ListedMessage& entry) = 0;
};

// DM_SMS_ONE_READ (argument: the storage type): the slot to read and the
// record the reply is copied into; the record is left as it was when the
// read fails.
struct OneReadCall {
    uint32_t slot = 0;
    d0::SmsReadRecord record{};
};

// DM_PBOOK_READ (argument: the tag) adds one contact per present entry.
class PhoneBookEntrySink {
  public:
    virtual ~PhoneBookEntrySink() = default;
    // False when the store refused the row (the read ends with 0x7003).
    virtual bool AddEntry(const d1::PbEntryRecord& entry, uint16_t tag) = 0;
};

// DM_SMS_REMOVEALL: the USIM slots of the message rows of the USIM box.
using UsimSlotList = std::vector<uint32_t>;

// The message the worker submits (DM_SMS_SEND), filled by the messaging
// window before it queues the submission.
struct SendSlot {
    Submission submission;
    bool cancelled = false;
    int recipients = 1;  // of the whole send; a failure of one of several posts 31
};

// SendState
enum SendProgress : int { kSendIdle = 0, kSendSubmitted = 1, kSendReported = 2 };

// How often the worker asks for the submission result while SendState is
// 1, and when it stops asking and reports the submission as failed.
inline constexpr uint32_t kSubmissionResultPeriodMs = 1000;
inline constexpr uint32_t kSubmissionResultGiveUpMs = 60000;

// wParam of the failure report of a submission to several recipients.
inline constexpr uint64_t kSendFailedOfSeveral = 31;

}  // namespace modem
