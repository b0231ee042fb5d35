// SubDmFunction forms and worker items of the message and phone-book
// commands that read into, or write from, the stores: list, read one,
// write, remove the USIM box, submit and its result, phone-book read and
// write. What each takes through `data` is in message_calls.h.
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

uint16_t SmsGetListSubFunction(CommandWorker& worker, uint32_t storage, uintptr_t sink);
uint16_t SmsOneReadSubFunction(CommandWorker& worker, uint32_t storage, uintptr_t call);
uint16_t SmsWriteSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t record);
uint16_t SmsRemoveAllSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t slots);
uint16_t PbReadSubFunction(CommandWorker& worker, uint32_t tag, uintptr_t sink);
uint16_t PbWriteSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t entry);

uint16_t SmsSendSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);
// "main DM_SMS_SEND": the message of the send slot, unless cancelled.
void SmsSendItem(CommandWorker& worker);
// "main DM_SMS_INSPECTED": asks once for the result of the submission.
void SmsInspectedItem(CommandWorker& worker);
// Whether the worker's next round asks for the submission result: a
// submission waits for it (SendState 1) and the period has passed.
bool SubmissionResultDue(CommandWorker& worker);

}  // namespace modem
