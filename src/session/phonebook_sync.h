// The USIM phone book kept in step with the contact table's group 1: read
// into the table, and every add, move and delete of a group-1 contact
// written to or removed from its USIM slot. Runs on the calling (window)
// thread; each command pauses the worker.
#pragma once

#include <cstdint>
#include <string>

#include "modem/command_worker.h"
#include "phonebook/contact_store.h"
#include "platform/message_box.h"

namespace session {

class ModemSession;

enum class ContactResult {
    Done,
    UsimFull,         // "USIM 전화번호부가 가득 차 있습니다."
    SlotOutOfRange,   // "최대 입력 인덱스를 초과 하였습니다. (최대 %d)"
    UsimWriteFailed,  // "USIM에 저장하는데 문제가 발생되었습니다. ..."
    NotFound,         // "찾는 항목이 없습니다."
    StoreError,
};

enum class PhoneBookRead { Read, AlreadyRead, InfoFailed, ReadFailed };

struct ContactInput {
    std::string name;    // code page 949
    std::string number;  // as typed, a leading "+" included
    int group = phonebook::kNoGroup;
};

class PhoneBookSync {
  public:
    PhoneBookSync(modem::CommandWorker& worker, platform::MessageBoxService& boxes,
                  std::string databasePath);
    explicit PhoneBookSync(ModemSession& session);

    // Once per plug (until the worker restarts): the capacity, then every
    // entry as a group-1 row, the earlier mirror replaced.
    PhoneBookRead ReadUsimPhoneBook();

    // The checks of the contact dialog before a group-1 contact is added.
    ContactResult CheckUsimRoom();
    // The new row's index in `index` when given.
    ContactResult AddContact(const ContactInput& input, int64_t* index = nullptr);
    ContactResult ModifyContact(int64_t index, const ContactInput& input);
    ContactResult DeleteContact(int64_t index);

    phonebook::ContactStore& Store() { return store_; }

  private:
    bool WriteEntry(const ContactInput& input, int slot);
    void Tell(const std::string& text);

    modem::CommandWorker& worker_;
    platform::MessageBoxService& boxes_;
    phonebook::ContactStore store_;
};

inline constexpr const char* kUsimBookFullText = "USIM 전화번호부가 가득 차 있습니다.";
inline constexpr const char* kSlotOutOfRangeFormat =
    "최대 입력 인덱스를 초과 하였습니다. (최대 %d)";
inline constexpr const char* kUsimWriteFailedText =
    "USIM에 저장하는데 문제가 발생되었습니다.\n다시 시도 하여 주시기 바랍니다.";
inline constexpr const char* kNothingFoundText = "찾는 항목이 없습니다.";

}  // namespace session
