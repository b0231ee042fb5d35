/*
 * Starts network searches and applies network choices from the window side, through the worker's
 * queue and shared state. StartNetworkSearch marks the list invalid, blanks the indicators and
 * posts the init and check items. NetworkListLines formats the stored search result for display.
 * ApplyNetworkChoice stores the choice, posts DM_SET_PLMN_SEL and saves the mode in the settings
 * file.
 */
#include "modem/network_selection.h"

#include "modem/command_worker.h"
#include "modem/operator_table.h"
#include "settings/settings_file.h"

namespace modem {

namespace {

constexpr uint32_t kBetweenSearchRequestsMs = 100;
constexpr int kNoNetworkIndicator = 4;

}  // namespace

// Init goes to the head and the check to the tail, so the init runs before the first check, with
// 100 ms pauses before each post.
void StartNetworkSearch(CommandWorker& worker) {
    worker.State().networkListValid.store(false);
    worker.View().ShowIndicator(kIndicatorNetworkMode, kNoNetworkIndicator);
    worker.View().ShowIndicator(kIndicatorSignal, 0);
    worker.Clock().Sleep(kBetweenSearchRequestsMs);
    worker.PostDmWork(DM_SET_PLMN_INIT, QueueEnd::Head);
    worker.Clock().Sleep(kBetweenSearchRequestsMs);
    worker.PostDmWork(DM_GET_PLMN_CHECK, QueueEnd::Tail);
}

std::string NetworkListLine(const cf_network::PlmnEntry& entry) {
    // A forbidden entry gets an "(x)" mark after its digits; other entries are padded with spaces
    // so the names line up.
    const bool forbidden = entry.status == cf_network::kForbiddenNetwork;
    return "[" + cf_network::DigitsText(entry) + (forbidden ? "](x) " : "]    ") +
           LookupOperatorName(entry.country, entry.network);
}

std::vector<std::string> NetworkListLines(const std::array<uint8_t, kPlmnListRecordSize>& list) {
    std::vector<std::string> lines;
    for (const cf_network::PlmnEntry& entry :
         cf_network::ListedEntries(cf_network::ToListRecord(list)))
        lines.push_back(NetworkListLine(entry));
    return lines;
}

ChoiceOutcome ApplyNetworkChoice(CommandWorker& worker, NetworkChoice choice,
                                 std::optional<uint8_t> line) {
    ModemState& state = worker.State();
    // A manual choice without a line changes nothing and posts nothing; an automatic choice keeps
    // the earlier chosenPlmnEntry.
    if (choice == NetworkChoice::Manual) {
        if (!line) return ChoiceOutcome::NoLineChosen;
        state.chosenPlmnEntry.store(*line);
    }
    const bool manual = choice == NetworkChoice::Manual;
    state.manualNetworkSelection.store(manual);
    worker.PostDmWork(DM_SET_PLMN_SEL, QueueEnd::Head);
    settings::Write(settings::kManualNetworkSelection, manual ? "1" : "0");
    return ChoiceOutcome::Queued;
}

}  // namespace modem
