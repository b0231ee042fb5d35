// The contact dialog's save, in its order of checks: a group chosen, a name
// and a number, the group's key, room on the USIM for a new group-1
// contact, the number's characters, and for a new contact a number and a
// name not yet used; then the add or the change through PhoneBookSync.
#pragma once

#include <cstdint>
#include <string>

#include "session/phonebook_sync.h"

namespace session {

enum class SaveOutcome {
    Saved,
    NoGroup,
    EmptyField,
    GroupNotFound,
    UsimFull,
    SlotOutOfRange,
    BadCharacter,
    PlusInMiddle,
    NumberExists,
    NameExists,
    UsimWriteFailed,
    NotFound,
    StoreError,
};

enum class SaveMode { Add, Change };

// Code page 949 texts as typed; an empty group name: none chosen.
struct ContactForm {
    std::string groupName;
    std::string name;
    std::string number;
};

struct SaveResult {
    SaveOutcome outcome;
    // What the dialog shows (UTF-8): "정상적으로 저장 되었습니다." or the
    // refusal; empty when PhoneBookSync has shown its own box already.
    std::string text;
};

// `index`: the contact changed (SaveMode::Change).
SaveResult SaveContact(PhoneBookSync& sync, const ContactForm& form, SaveMode mode,
                       int64_t index = 0);

}  // namespace session
