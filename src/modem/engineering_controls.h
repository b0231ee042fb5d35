// What the engineering page asks of the engine: the entries its combos open
// on (from the values the modem reported), the six radio commands (store the
// choice, queue the write at the head), and the debug view switch. Called on
// the user-interface thread; the writes run on the command worker.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "modem/modem_state.h"
#include "modem/work_ids.h"

namespace modem {

class CommandWorker;

// A combo with nothing chosen.
inline constexpr int kNoSelection = -1;

// The forced-channel combo: "FULL", "Ondrel PREF", then the four fixed
// channels (UARFCN) in this order.
enum ChannelEntry : int {
    kChannelFull = 0,
    kChannelOperatorPreference = 1,
    kFirstFixedChannel = 2,
    kChannelEntryCount = 6,
};
inline constexpr std::array<uint32_t, 4> kFixedChannels = {10763, 10787, 10812, 10836};

// The combos' entries in their order.
enum class DebugView : int { Hide = 0, Show = 1 };
enum UeCategoryEntry : int { kCat6 = 0, kCat12 = 1 };
inline constexpr int kServiceDomainEntries = 4;  // "CS Only" .. "Any"
inline constexpr int kSecurityModeEntries = 5;   // "NONE" .. "FAKE SCURITY"

// The selection of each combo when the page opens.
struct EngineeringSelections {
    int debugView = kNoSelection;
    int channel = kNoSelection;
    int serviceDomain = kNoSelection;
    int securityMode = kNoSelection;
    int ueCategory = kNoSelection;
    int hsdpa = kNoSelection;
};

// `frc` is the settings file's entry number for the channel combo when the
// modem names no channel of the list. A value outside a combo's list leaves
// it without a selection.
EngineeringSelections InitialSelections(const EngineeringSettings& settings,
                                        const FirmwareVersion& firmware, int frc,
                                        DebugView debugView);
int InitialChannelEntry(const EngineeringSettings& settings, const FirmwareVersion& firmware,
                        int frc);

// The six buttons, in the page's order.
enum class RadioCommand {
    ClearStoredCells,  // 67 DM_SET_ACQ_LIST_CL
    ForcedChannel,     // 43 DM_SET_FORCE_CH
    ServiceDomain,     // 46 DM_SET_SRV_DOMANI
    SecurityMode,      // 47 DM_SET_SCRMODE
    UeCategory,        // 48 DM_SET_FORCE_UECAT
    Hsdpa,             // 49 DM_SET_HSDPA
};
WorkId RadioCommandWork(RadioCommand command);

// What a command stores: the changed settings and, for "FULL" and the
// operator preference, the new `frc`.
struct RadioChoice {
    EngineeringSettings settings;
    std::optional<int> frc;
};
// `entry` is the combo's selection (kNoSelection when none). Without a
// selection the channel command forgets any forced channel (10763 kept as
// the channel number, not forced); the other commands keep the modem's
// value rather than send an index that names no entry.
RadioChoice ChooseRadioValue(RadioCommand command, int entry, EngineeringSettings settings);

// Stores the choice (and `frc`) and queues the command at the head of the
// work queue. The caller has had the user agree to the restart.
void RunRadioCommand(CommandWorker& worker, RadioCommand command, int entry);

// Bit 0 of the text-ownership byte is the debug-view flag; the debug-text
// flag is engineeringViewShown. Hide leaves putting the banner back to the
// caller (it owns the status display).
void SetDebugView(ModemState& state, DebugView view);
DebugView CurrentDebugView(const ModemState& state);

}  // namespace modem
