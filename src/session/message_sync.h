// Keeping the message table in step with the modem: the modem's own memory
// moved into the table, the USIM box mirrored, messages marked read, copied
// to the USIM and back, deleted with their USIM copy. Each routine runs on
// the calling (window) thread and reaches the modem through SubDmFunction,
// which pauses the worker for each command.
#pragma once

#include <cstdint>
#include <string>

#include "messaging/sms_store.h"
#include "messaging/text_codec.h"
#include "modem/command_worker.h"
#include "platform/message_box.h"

namespace session {

class ModemSession;
class WorkerHold;

enum class CopyToUsimResult { Copied = 0, UsimFull = 1, WriteFailed = 2 };

enum class DeleteResult { Deleted = 0, Missing = -1, Declined = -2, StoreRefused = -3 };

// Whether the deletion of an unread message asks the user first.
enum class AskFirst { Yes, No };

// What a move of the modem's memory did.
struct MemoryMove {
    uint16_t listResult = 0;  // of DM_SMS_GET_LIST
    int moved = 0;            // read, stored and deleted on the modem
    int keptOnModem = 0;      // listed but left on the modem (read or delete failed)
};

class MessageSync {
  public:
    MessageSync(modem::CommandWorker& worker, platform::MessageBoxService& boxes,
                std::string databasePath, const messaging::TextCodec& codec);
    MessageSync(ModemSession& session, const messaging::TextCodec& codec);

    // The modem's memory into the table: every message read and stored is
    // then deleted on the modem one by one; a message that could not be
    // read or stored stays on the modem for the next time.
    MemoryMove GetMemDataToDB();
    // The USIM box rebuilt from the card, once until the mirror is dropped.
    void GetSimDataToDB();
    // What opening the messaging panel runs: the USIM mirror, then the
    // modem's memory when the modem counts new messages.
    void SyncForPanel();

    // Tag 2 becomes 1, on the USIM too for a USIM row. False when the row
    // is missing or was not unread.
    bool MarkRead(int64_t index);
    CopyToUsimResult CopyToUsim(int64_t index);
    // The copy's index, 0 when the row is missing or the store failed.
    int64_t CopyToPc(int64_t index);
    DeleteResult DeleteMessage(int64_t index, AskFirst ask = AskFirst::Yes);

    // new_sms_cnt of the modem's last status reply.
    int NewMessageCount() const;

    messaging::CDaoSmsDb& Store() { return store_; }

  private:
    bool ReadInto(WorkerHold& hold, uint32_t storage, messaging::SmsRow& row);
    void Tell(const char* text);

    modem::CommandWorker& worker_;
    platform::MessageBoxService& boxes_;
    messaging::CDaoSmsDb store_;
    const messaging::TextCodec& codec_;
};

// "USIM에 저장 하였습니다." and the other texts of the copy routines (UTF-8).
inline constexpr const char* kUsimFullText = "USIM이 가득찼습니다.";
inline constexpr const char* kUsimCopyFailedText = "USIM 저장에 실패하였습니다.";
inline constexpr const char* kUsimCopiedText = "USIM에 저장 하였습니다.";
inline constexpr const char* kPcCopiedText = "PC에 저장 하였습니다.";
inline constexpr const char* kDeleteUnreadQuestion =
    "읽지 않은 메시지입니다. 삭제하시겠습니까?\n확인을 누르시면 삭제가 됩니다.";

}  // namespace session
