/*
 * Turns the contact dialog's fields into a save through PhoneBookSync, returning an outcome and
 * the text to show. Checks run in a fixed order and stop at the first refusal. Anything the sync
 * itself reports passes through Finished, which maps the ContactResult to a SaveOutcome and leaves
 * the text empty where the sync has shown a box already.
 */
#include "session/contact_save.h"

#include "log/debug_log.h"
#include "phonebook/phonebook_rules.h"

namespace session {

namespace {

// Every ContactResult except StoreError has its own outcome; StoreError, and any value not listed,
// falls through to the StoreError return after the switch.
SaveOutcome FromContactResult(ContactResult result) {
    switch (result) {
        case ContactResult::Done:
            return SaveOutcome::Saved;
        case ContactResult::UsimFull:
            return SaveOutcome::UsimFull;
        case ContactResult::SlotOutOfRange:
            return SaveOutcome::SlotOutOfRange;
        case ContactResult::UsimWriteFailed:
            return SaveOutcome::UsimWriteFailed;
        case ContactResult::NotFound:
            return SaveOutcome::NotFound;
        case ContactResult::StoreError:
            break;
    }
    return SaveOutcome::StoreError;
}

// The sync has told the user already, except for a store that failed.
SaveResult Finished(ContactResult result) {
    const SaveOutcome outcome = FromContactResult(result);
    if (outcome == SaveOutcome::Saved) return {outcome, phonebook::kSavedText};
    // A failed store is the one case the sync has not told the user about, so the dialog shows
    // kNothingFoundText itself.
    if (outcome == SaveOutcome::StoreError) return {outcome, kNothingFoundText};
    return {outcome, ""};
}

}  // namespace

SaveResult SaveContact(PhoneBookSync& sync, const ContactForm& form, SaveMode mode, int64_t index) {
    using phonebook::FormVerdict;
    // Only whether a group name was typed matters here; whether that group exists is looked up
    // after the field checks.
    const FormVerdict verdict = phonebook::CheckContactForm(
        form.groupName.empty() ? phonebook::GroupChoice::None : phonebook::GroupChoice::Chosen,
        form.name, form.number);
    if (verdict == FormVerdict::NoGroup)
        return {SaveOutcome::NoGroup, phonebook::kNoGroupChosenText};
    if (verdict == FormVerdict::EmptyField)
        return {SaveOutcome::EmptyField, phonebook::kEmptyFieldText};

    phonebook::ContactStore& store = sync.Store();
    const std::optional<int64_t> group = store.GroupIndexForName(form.groupName);
    if (!group) {
        DebugLog(LEVEL_ST, "%s\n", "contact dialog: no group of that name");
        return {SaveOutcome::GroupNotFound, kNothingFoundText};
    }

    // Only an add into kUsimGroup checks for room on the card; a change skips this check.
    if (mode == SaveMode::Add && *group == phonebook::kUsimGroup) {
        const ContactResult room = sync.CheckUsimRoom();
        if (room != ContactResult::Done) return Finished(room);
    }

    switch (phonebook::CheckNumber(form.number)) {
        case phonebook::NumberVerdict::BadCharacter:
            return {SaveOutcome::BadCharacter, phonebook::kNumberCharactersText};
        case phonebook::NumberVerdict::PlusInMiddle:
            return {SaveOutcome::PlusInMiddle, phonebook::kPlusInMiddleText};
        case phonebook::NumberVerdict::Ok:
            break;
    }

    // The group index is narrowed to int for ContactInput.
    const ContactInput input{form.name, form.number, static_cast<int>(*group)};
    // A change skips the duplicate checks below, so it can keep or take a number or name already
    // in the store.
    if (mode == SaveMode::Change) return Finished(sync.ModifyContact(index, input));
    // The number is checked before the name, so a form matching both existing entries reports
    // NumberExists.
    if (store.NumberExists(form.number))
        return {SaveOutcome::NumberExists, phonebook::kNumberExistsText};
    if (store.NameExists(form.name)) return {SaveOutcome::NameExists, phonebook::kNameExistsText};
    return Finished(sync.AddContact(input));
}

}  // namespace session
