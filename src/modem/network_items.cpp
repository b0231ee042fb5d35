// Network search and selection. None of these exchanges counts towards the
// worker's failed-exchange limit: a search polls up to 160 times and a modem
// busy searching may refuse now and then; a modem that has really gone is
// still found out by the status poll, which does count.
#include <cstring>
#include <string>

#include "log/debug_log.h"
#include "modem/cf_exchange.h"
#include "modem/cf_network_packets.h"
#include "modem/command_worker.h"
#include "modem/device_command_items.h"

namespace modem {

namespace {

constexpr const char* kBanner = "\n\nZanto";
constexpr const char* kSearching = "\n\n네트워크를 검색 중입니다.";
constexpr const char* kSearchProgress = "검색 진행 : ";
constexpr const char* kRegistrationFailed =
    "네트워크 접속에 실패하였습니다.\n네트워크를 다시 검색하여 접속시도하여 주십시요. ";
constexpr const char* kRegistrationDone = "네트워크 접속에 성공하였습니다. ";
constexpr uint32_t kAfterNetworkFoundMs = 2000;
constexpr int kInService = 2;
constexpr int kNoServiceStatus = 5;

constexpr uint64_t kResultListRead = 5;
constexpr uint64_t kResultSearchGaveUp = 15;

uint8_t SendNetwork(CommandWorker& worker, uint16_t sub) {
    return cf::Send(worker, cf_network::MakeRequest(sub));
}

void EndRegistration(CommandWorker& worker, const char* text, platform::MessageIcon icon) {
    worker.Local().registrationCounter = 0;
    if (text) worker.Box(text, icon);
    worker.Queue(DM_STATUS, QueueEnd::Head);
}

// One more poll of the registration; past the limit the wait ends with the
// failure message.
void PollRegistrationAgain(CommandWorker& worker) {
    if (++worker.Local().registrationCounter > kRegistrationPollLimit) {
        EndRegistration(worker, kRegistrationFailed, platform::MessageIcon::Warning);
        return;
    }
    worker.Queue(DM_PLMN_SET_CHECK, QueueEnd::Head);
}

// The selection mode the requests carry: 1 manual, 0 automatic.
uint8_t SelectionMode(CommandWorker& worker) {
    return worker.State().manualNetworkSelection.load() ? 1 : 0;
}

enum class Fallback { None, Automatic };

// A search that ends without a list: the window empties its list and says
// so, and gets its controls back with code 15. Besides the 160 polls, a
// failed check or read ends it this way too, so that the window is never
// left waiting with its controls disabled.
void EndSearch(CommandWorker& worker, Fallback fallback) {
    worker.Local().searchCounter = 0;
    worker.Settings().NetworkSearchFailed();
    worker.SetStatusText(kBanner);
    worker.SetInfoLine("");
    if (fallback == Fallback::Automatic) worker.Queue(DM_SET_PLMN_SEL_AUTO, QueueEnd::Head);
    worker.Settings().Send(kMsgSettingsResult, kResultSearchGaveUp, 0);
}

}  // namespace

void RunPlmnInit(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_PLMN_INIT));
    worker.Local().searchCounter = 0;
    worker.View().ShowIndicator(kIndicatorSignal, 0);
    if (SendNetwork(worker, cf_network::kSubSearchStart) != 0)
        DebugLog(LEVEL_ERR, "DM_SET_PLMN_INIT Com Error ");
}

void RunPlmnCheck(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_PLMN_CHECK));
    if (SendNetwork(worker, cf_network::kSubSearchCheck) != 0) {
        DebugLog(LEVEL_ERR, "DM_GET_PLMN_CHECK Com Error ");
        EndSearch(worker, Fallback::Automatic);
        return;
    }
    WorkerLocal& local = worker.Local();
    if (cf::LastReply<cf_network::SearchCheckReply>(worker).finished != 0) {
        local.searchCounter = 0;
        worker.SetInfoLine("");
        worker.Queue(DM_GET_PLMN_READ, QueueEnd::Head);
        worker.State().networkListValid.store(true);
        return;
    }
    ++local.searchCounter;
    worker.SetInfoLine(kSearchProgress + std::to_string(local.searchCounter));
    worker.SetStatusText(kSearching);
    if (local.searchCounter > kSearchPollLimit) {
        EndSearch(worker, Fallback::Automatic);
        return;
    }
    worker.Queue(DM_GET_PLMN_CHECK, QueueEnd::Tail);
}

void RunPlmnRead(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_PLMN_READ));
    if (SendNetwork(worker, cf_network::kSubSearchRead) != 0) {
        DebugLog(LEVEL_ERR, "DM_GET_PLMN_READ Com error ");
        EndSearch(worker, Fallback::None);
        return;
    }
    const auto reply = cf::LastReply<cf_network::SearchReadReply>(worker);
    worker.State().UpdateRecords([&](ModemRecords& records) {
        std::memcpy(records.plmnList.data(), &reply.list, sizeof reply.list);
    });
    worker.Settings().Send(kMsgSettingsResult, kResultListRead, 0);
    worker.SetInfoLine("");
    worker.SetStatusText(kBanner);
}

void RunPlmnSelect(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_PLMN_SEL));
    const uint8_t mode = SelectionMode(worker);
    const uint8_t index = worker.State().chosenPlmnEntry.load();
    cf_network::SelectionRequest request{};
    if (!cf_network::MakeManualSelection(
            mode, cf_network::ToListRecord(worker.State().Records().plmnList), index, request)) {
        DebugLog(LEVEL_ERR, "DM_SET_PLMN_SEL: no list entry %d", index);
        return;
    }
    if (cf::Send(worker, request) != 0) {
        DebugLog(LEVEL_ERR, "DM DM_SET_PLMN_SEL :Com error ");
        return;
    }
    if (mode == 1) {
        worker.Local().promptShown = false;
        worker.Local().registrationCounter = 0;
        worker.Queue(DM_PLMN_SET_CHECK, QueueEnd::Head);
    }
}

void RunPlmnSelectAuto(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_PLMN_SEL_AUTO));
    const auto request = cf_network::MakeAutomaticSelection(SelectionMode(worker));
    if (cf::Send(worker, request) != 0) DebugLog(LEVEL_ERR, "DM_SET_PLMN_SEL_AUTO Com error ");
}

// Every round that does not end the wait counts, busy answers included, so
// that a modem which never settles cannot keep the worker from its status
// polls.
void RunPlmnSetCheck(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_PLMN_SET_CHECK));
    if (SendNetwork(worker, cf_network::kSubRegistrationCheck) != 0) {
        DebugLog(LEVEL_ERR, "main DM_PLMN_SET_CHECK: Com Error ");
        return;
    }
    const auto reply = cf::LastReply<cf_network::RegistrationCheckReply>(worker);
    if (reply.header.Status() != 0) {
        PollRegistrationAgain(worker);
        return;
    }
    DebugLog(LEVEL_ST, "main DM_PLMN_SET_CHECK ");
    DebugLog(LEVEL_ST, "Plmn Search Result plmn_found=%d, plmn_reg=%d", reply.plmnFound,
             static_cast<int>(reply.PlmnReg()));
    if (reply.plmnFound == 0) {
        PollRegistrationAgain(worker);
        return;
    }
    worker.Clock().Sleep(kAfterNetworkFoundMs);
    worker.Local().promptShown = false;
    switch (reply.PlmnReg()) {
        case 0:
            PollRegistrationAgain(worker);
            return;
        case 1:
            EndRegistration(worker,
                            GetServiceStatus(worker) == kInService ? kRegistrationDone : nullptr,
                            platform::MessageIcon::Information);
            return;
        default:
            EndRegistration(worker, kRegistrationFailed, platform::MessageIcon::Warning);
            return;
    }
}

int GetServiceStatus(CommandWorker& worker) {
    if (cf::Send(worker, cf::kStatus) != 0) return kNoServiceStatus;
    const auto reply = cf::LastReply<cf::StatusReply>(worker);
    if (reply.header.Status() != 0) return kNoServiceStatus;
    return reply.srvStatus;
}

}  // namespace modem
