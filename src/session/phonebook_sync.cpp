/*
 * Keeps the contact table's USIM group and the card's phone book in step through the command
 * worker. ReadUsimPhoneBook pauses the worker once with a WorkerHold, replaces the table's USIM
 * rows with the card's entries through a ContactRows sink, and records the read in the state's
 * init flags. Add, modify and delete each change the card first, then the table, so a failed card
 * write leaves the table untouched. Single commands go through Run, which does not hold the
 * worker, and failures the user should see are shown as information boxes titled kBoxTitle.
 */
#include "session/phonebook_sync.h"

#include <cstdio>

#include "log/debug_log.h"
#include "modem/message_calls.h"
#include "modem/work_ids.h"
#include "phonebook/usim_entry.h"
#include "session/modem_session.h"
#include "session/worker_hold.h"
#include "settings/settings_file.h"

namespace session {

using modem::FromWorker;
using phonebook::Contact;

namespace {

constexpr const char* kBoxTitle = "Zanto";

// FromWorker::No makes each call its own hand-over with the running worker, which suits the
// one-off writes and deletes here; the multi-command read uses WorkerHold instead.
uint16_t Run(modem::CommandWorker& worker, uint16_t work, uint32_t argument, uintptr_t data = 0) {
    return worker.SubDmFunction(work, argument, FromWorker::No, data);
}

// Each present entry of the read becomes a contact row.
class ContactRows : public modem::PhoneBookEntrySink {
  public:
    explicit ContactRows(phonebook::ContactStore& store) : store_(store) {}
    // Returning true for an entry that yields no contact skips it without failing; false is
    // returned only when the table insert gives index 0.
    bool AddEntry(const modem::d1::PbEntryRecord& entry, uint16_t tag) override {
        DebugLog(LEVEL_ST | LEVEL_PB | LEVEL_DB, "PBOOK Read Response Data name[0]=0x%02X",
                 entry.name[0]);
        const std::optional<Contact> contact = phonebook::ContactFromEntry(entry, tag);
        if (!contact) return true;
        DebugLog(LEVEL_PB, "Phonebook DB Add Name='%s'", contact->name.c_str());
        return store_.AddContact(*contact) != 0;
    }

  private:
    phonebook::ContactStore& store_;
};

// Only the USIM selector and the little-endian slot number are filled in; the rest of the payload
// stays zeroed.
void DeleteUsimEntry(modem::CommandWorker& worker, int slot) {
    modem::d1::DeletePayload payload{};
    payload.selector = modem::d1::kSelectorUsim;
    modem::StoreLe32(payload.index, static_cast<uint32_t>(slot));
    // A failed delete is not reported: the row changes all the same.
    Run(worker, modem::DM_PBOOK_DEL, 0, reinterpret_cast<uintptr_t>(&payload));
}

}  // namespace

PhoneBookSync::PhoneBookSync(modem::CommandWorker& worker, platform::MessageBoxService& boxes,
                             std::string databasePath)
    : worker_(worker), boxes_(boxes), store_(std::move(databasePath)) {}

PhoneBookSync::PhoneBookSync(ModemSession& session)
    : PhoneBookSync(session.Worker(), session.Boxes(), session.DatabasePath()) {}

void PhoneBookSync::Tell(const std::string& text) {
    boxes_.Show(text, kBoxTitle, platform::MessageIcon::Information);
}

PhoneBookRead PhoneBookSync::ReadUsimPhoneBook() {
    modem::ModemState& state = worker_.State();
    PhoneBookRead outcome = PhoneBookRead::AlreadyRead;
    // With kInitUsimPhoneBookRead already set the card is not touched, and the outcome stays
    // AlreadyRead.
    if ((state.modemInitFlags.load() & modem::kInitUsimPhoneBookRead) == 0) {
        WorkerHold hold(worker_);
        if (hold.Run(modem::DM_PBOOK_INFO, modem::d1::kSelectorUsim) != modem::DM_PBOOK_INFO) {
            DebugLog(LEVEL_ERR, "get sim phonebook info error ");
            // Returning before either flag is set means the next call tries the whole read again.
            return PhoneBookRead::InfoFailed;
        }
        // The mirror is replaced, never added to: a second read after a
        // worker restart must not double the group.
        store_.DeleteUsimContacts();
        ContactRows sink(store_);
        if (hold.Run(modem::DM_PBOOK_READ, modem::d1::kTagUsim,
                     reinterpret_cast<uintptr_t>(static_cast<modem::PhoneBookEntrySink*>(&sink))) !=
            modem::DM_PBOOK_READ) {
            DebugLog(LEVEL_ERR, "get sim phonebook data error ");
            return PhoneBookRead::ReadFailed;
        }
        state.modemInitFlags.fetch_or(modem::kInitUsimPhoneBookRead);
        outcome = PhoneBookRead::Read;
    }
    // Set on every path that gets this far, whether the card was read now or earlier.
    state.modemInitFlags.fetch_or(modem::kInitPhoneBookReadingDone);
    return outcome;
}

ContactResult PhoneBookSync::CheckUsimRoom() {
    // Two checks: the group already holds totalSlots rows, or the lowest free slot lies beyond the
    // card. Example: totalSlots 10 with 10 rows gives UsimFull; 4 rows with first free slot 5
    // gives Done.
    const int total = worker_.State().Records().usimPhoneBook.totalSlots;
    if (store_.CountUsimContacts() >= total) {
        Tell(kUsimBookFullText);
        return ContactResult::UsimFull;
    }
    if (store_.FirstFreeUsimContactSlot() > total) {
        char text[160];
        std::snprintf(text, sizeof text, kSlotOutOfRangeFormat, total);
        Tell(text);
        return ContactResult::SlotOutOfRange;
    }
    return ContactResult::Done;
}

bool PhoneBookSync::WriteEntry(const ContactInput& input, int slot) {
    // Setting value 1 chooses the marked name form; any other value chooses the plain one.
    const auto form = settings::Read(settings::kPhoneBookEncoding) == 1
                          ? phonebook::NameForm::MarkedWhenKorean
                          : phonebook::NameForm::Plain;
    std::optional<modem::d1::PbEntryRecord> entry =
        phonebook::EntryForContact(input.name, input.number, static_cast<uint32_t>(slot), form);
    // Both a contact that cannot be encoded and a command answering anything but DM_PBOOK_WRITE
    // show the same box.
    if (!entry || Run(worker_, modem::DM_PBOOK_WRITE, 0, reinterpret_cast<uintptr_t>(&*entry)) !=
                      modem::DM_PBOOK_WRITE) {
        Tell(kUsimWriteFailedText);
        return false;
    }
    return true;
}

ContactResult PhoneBookSync::AddContact(const ContactInput& input, int64_t* index) {
    Contact row;
    row.storageType = phonebook::kFromComputer;
    row.group = input.group;
    row.name = input.name;
    row.number = input.number;
    // For the USIM group the slot is chosen and written to the card before the row exists, so an
    // out-of-room or failed write adds nothing to the table.
    if (input.group == phonebook::kUsimGroup) {
        const ContactResult room = CheckUsimRoom();
        if (room != ContactResult::Done) return room;
        row.slot = store_.FirstFreeUsimContactSlot();
        if (!WriteEntry(input, row.slot)) return ContactResult::UsimWriteFailed;
    }
    const int64_t added = store_.AddContact(row);
    if (index) *index = added;
    // AddContact reports index 0 as failure; `index` receives that 0 as well.
    return added != 0 ? ContactResult::Done : ContactResult::StoreError;
}

ContactResult PhoneBookSync::ModifyContact(int64_t index, const ContactInput& input) {
    std::optional<Contact> row = store_.GetContact(index);
    if (!row) {
        Tell(kNothingFoundText);
        return ContactResult::NotFound;
    }
    const int oldGroup = row->group;
    const int oldSlot = row->slot;
    int slot = 0;
    if (input.group == phonebook::kUsimGroup) {
        // A contact already in the USIM group keeps its card slot; one joining it takes the first
        // free slot, checked only against the card's capacity.
        slot = oldGroup == phonebook::kUsimGroup ? oldSlot : store_.FirstFreeUsimContactSlot();
        if (slot > worker_.State().Records().usimPhoneBook.totalSlots) {
            Tell(kUsimBookFullText);
            return ContactResult::UsimFull;
        }
        DebugLog(LEVEL_PB, "Modify USIM Index=%d, name=%s, beGroup=%d, beIndex=%d", slot,
                 input.name.c_str(), oldGroup, oldSlot);
        if (!WriteEntry(input, slot)) return ContactResult::UsimWriteFailed;
    }
    // Leaving the USIM group clears the old card slot. Example: group 1 slot 7 moved to group 3
    // deletes card entry 7 and stores the row with slot 0.
    if (oldGroup == phonebook::kUsimGroup && input.group != phonebook::kUsimGroup)
        DeleteUsimEntry(worker_, oldSlot);
    row->storageType = phonebook::kFromComputer;
    row->group = input.group;
    row->name = input.name;
    row->number = input.number;
    row->slot = slot;
    return store_.UpdateContact(*row) ? ContactResult::Done : ContactResult::StoreError;
}

ContactResult PhoneBookSync::DeleteContact(int64_t index) {
    const std::optional<Contact> row = store_.GetContact(index);
    if (!row) {
        DebugLog(LEVEL_DB, "%s", "DeleteContact: no such contact");
        return ContactResult::NotFound;
    }
    // The card entry is removed before the row, and its result is not checked.
    if (row->group == phonebook::kUsimGroup) DeleteUsimEntry(worker_, row->slot);
    if (!store_.DeleteContact(index)) {
        DebugLog(LEVEL_DB, "%s", "DeleteContact: the row was not deleted");
        return ContactResult::StoreError;
    }
    return ContactResult::Done;
}

}  // namespace session
