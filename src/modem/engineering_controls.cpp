/*
 * Maps the engineering page's combos to and from the engineering settings the modem reported, and
 * turns a button press into a queued radio write. InitialSelections works out each combo's opening
 * entry from the stored settings, the firmware version and the settings file's frc.
 * ChooseRadioValue applies a combo entry to a copy of the settings. RunRadioCommand stores that
 * copy in the shared records, writes frc when it changed, and then posts the command's work.
 * SetDebugView and CurrentDebugView share bit 0 of the text-ownership byte.
 */
#include "modem/engineering_controls.h"

#include "modem/command_worker.h"
#include "settings/settings_file.h"

namespace modem {

namespace {

// Firmware that keeps the band preference apart from the forced channel:
// any major version but 0, or 0.7 and later.
bool KeepsBandPreference(const FirmwareVersion& firmware) {
    // For example, version 0.6 gives false, while 0.7 and 1.0 give true.
    return firmware.major != 0 || firmware.minor > 6;
}

// Values such as -1 or 6 with 6 entries fall outside the combo's list and become kNoSelection.
int EntryOrNone(int value, int entries) {
    return value >= 0 && value < entries ? value : kNoSelection;
}

constexpr uint8_t kDebugViewBit = 0x01;
// The value 1 in forcedChannelSecond matches the combo entry kChannelOperatorPreference. The two
// UE category constants are the values stored for kCat6 and kCat12.
constexpr uint8_t kBandPreferenceOperator = 1;
constexpr uint8_t kUeCategory6 = 6;
constexpr uint8_t kUeCategory12 = 12;

}  // namespace

int InitialChannelEntry(const EngineeringSettings& s, const FirmwareVersion& firmware, int frc) {
    if (s.forcedChannelMode != 0) {
        // A forced channel is looked up in the list, so 10812 gives entry 2 + 2 = 4. A forced
        // number that is not in the list falls back to frc.
        for (size_t i = 0; i < kFixedChannels.size(); ++i)
            if (kFixedChannels[i] == s.forcedChannelNumber)
                return kFirstFixedChannel + static_cast<int>(i);
        return EntryOrNone(frc, kChannelEntryCount);
    }
    // When nothing is forced, newer firmware reads the preference from forcedChannelSecond. Older
    // firmware uses frc.
    if (KeepsBandPreference(firmware))
        return s.forcedChannelSecond == kBandPreferenceOperator ? kChannelOperatorPreference
                                                                : kChannelFull;
    return EntryOrNone(frc, kChannelEntryCount);
}

EngineeringSelections InitialSelections(const EngineeringSettings& s,
                                        const FirmwareVersion& firmware, int frc,
                                        DebugView debugView) {
    EngineeringSelections selections;
    selections.debugView = static_cast<int>(debugView);
    selections.channel = InitialChannelEntry(s, firmware, frc);
    selections.serviceDomain = EntryOrNone(s.serviceDomain, kServiceDomainEntries);
    selections.securityMode = EntryOrNone(s.securityMode, kSecurityModeEntries);
    // Any stored category other than 12, 0 included, opens on Cat6.
    selections.ueCategory = s.forcedUeCategory == kUeCategory12 ? kCat12 : kCat6;
    // Any non-zero HSDPA setting opens on entry 1.
    selections.hsdpa = s.hsdpaSetting != 0 ? 1 : 0;
    return selections;
}

WorkId RadioCommandWork(RadioCommand command) {
    switch (command) {
        case RadioCommand::ClearStoredCells:
            return DM_SET_ACQ_LIST_CL;
        case RadioCommand::ForcedChannel:
            return DM_SET_FORCE_CH;
        case RadioCommand::ServiceDomain:
            return DM_SET_SRV_DOMANI;
        case RadioCommand::SecurityMode:
            return DM_SET_SCRMODE;
        case RadioCommand::UeCategory:
            return DM_SET_FORCE_UECAT;
        case RadioCommand::Hsdpa:
            return DM_SET_HSDPA;
    }
    // This is reached only for a value outside the enum.
    return DM_SET_ACQ_LIST_CL;
}

RadioChoice ChooseRadioValue(RadioCommand command, int entry, EngineeringSettings s) {
    RadioChoice choice;
    switch (command) {
        case RadioCommand::ClearStoredCells:
            break;
        case RadioCommand::ForcedChannel:
            // The entry itself, 0 or 1, is stored as the preference, and it also becomes the new
            // frc.
            if (entry == kChannelFull || entry == kChannelOperatorPreference) {
                s.forcedChannelMode = 0;
                s.forcedChannelNumber = 0;
                s.forcedChannelSecond = static_cast<uint8_t>(entry);
                choice.frc = entry;
            } else if (entry >= kFirstFixedChannel && entry < kChannelEntryCount) {
                s.forcedChannelMode = 1;
                // For example, entry 3 gives kFixedChannels[1], which is 10787.
                s.forcedChannelNumber = kFixedChannels[entry - kFirstFixedChannel];
                s.forcedChannelSecond = 0;
            } else {
                // No selection, or an out-of-range entry, clears the forced mode.
                s.forcedChannelMode = 0;
                s.forcedChannelNumber = kFixedChannels[0];
                s.forcedChannelSecond = 0;
            }
            break;
        case RadioCommand::ServiceDomain:
            // An entry outside the list leaves the stored value unchanged. This holds for the next
            // two commands as well.
            if (EntryOrNone(entry, kServiceDomainEntries) != kNoSelection)
                s.serviceDomain = static_cast<uint16_t>(entry);
            break;
        case RadioCommand::SecurityMode:
            if (EntryOrNone(entry, kSecurityModeEntries) != kNoSelection)
                s.securityMode = static_cast<uint8_t>(entry);
            break;
        case RadioCommand::UeCategory:
            // Any other entry leaves the category as it was.
            if (entry == kCat6) s.forcedUeCategory = kUeCategory6;
            if (entry == kCat12) s.forcedUeCategory = kUeCategory12;
            break;
        case RadioCommand::Hsdpa:
            if (entry == 0 || entry == 1) s.hsdpaSetting = static_cast<uint8_t>(entry);
            break;
    }
    choice.settings = s;
    return choice;
}

void RunRadioCommand(CommandWorker& worker, RadioCommand command, int entry) {
    ModemState& state = worker.State();
    RadioChoice choice;
    // The choice is computed inside a single UpdateRecords call, so the read and the write of the
    // records happen together. frc is written only after that.
    state.UpdateRecords([&](ModemRecords& records) {
        choice = ChooseRadioValue(command, entry, records.engineering);
        records.engineering = choice.settings;
    });
    if (choice.frc) settings::Write(settings::kBandPreference, *choice.frc);
    // Posting at the head makes this write run before any work already queued.
    worker.PostDmWork(RadioCommandWork(command), QueueEnd::Head);
}

void SetDebugView(ModemState& state, DebugView view) {
    if (view == DebugView::Show) {
        // fetch_or and fetch_and change only bit 0 and keep the other bits of the byte.
        // engineeringViewShown is set to match.
        state.textOwnership.fetch_or(kDebugViewBit);
        state.engineeringViewShown.store(true);
    } else {
        state.textOwnership.fetch_and(static_cast<uint8_t>(~kDebugViewBit));
        state.engineeringViewShown.store(false);
    }
}

DebugView CurrentDebugView(const ModemState& state) {
    // Only the bit is read here; engineeringViewShown is not consulted.
    return (state.textOwnership.load() & kDebugViewBit) != 0 ? DebugView::Show : DebugView::Hide;
}

}  // namespace modem
