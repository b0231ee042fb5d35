/*
 * Turns each status reply from the command worker into main-window indicators, status texts,
 * notices and modem resets. BeforePoll runs before a poll: it finishes a restart that waited for
 * the dial-up connection to end, shows the engineering text when that view owns it, and counts
 * polls without a USIM. OnStatusReply first sets the network mode, then takes the not-activated
 * path when no own number is known and the activated path otherwise. The per-poll counters and
 * flags live in the worker's WorkerLocal, and shared flags live in ModemState.
 */
#include "status/modem_status_display.h"

#include "status/indicator_codes.h"
#include "status/home_indicator.h"
#include "log/debug_log.h"
#include "modem/debug_state.h"

namespace app {

using modem::CommandWorker;
using modem::ModemState;
using modem::QueueEnd;
using modem::WorkerLocal;
using modem::cf::StatusReply;

namespace {

constexpr const char* kUsimRemoved = "\nUSIM이 제거되었습니다.\n\n모뎀을 리셋합니다.";
constexpr const char* kUsimRegistered =
    "USIM에 해당정보를 \n등록하였습니다.\n모뎀을 새로이 시작합니다.";
constexpr const char* kPreparingActivation = "OTA 개통 준비 중";
constexpr const char* kUnregisteredTerminal = "등록되지 않은 단말기 입니다.";
constexpr const char* kActivationNeeded =
    "개통이 필요합니다.\n고객센터 또는 대리 점으로\n방문하여 주십시오.";
constexpr const char* kAuthenticationFailed =
    "인증에 실패하였습니다.\n고객센터 또는 대리점으로\n방문하여 주십시오.";
constexpr const char* kDeviceAuthenticationFailed =
    "기기 인증에 실패하였습니다.\n고객센터 또는 대리점으로\n방문하여 주십시오.";
constexpr const char* kRegistrationFailed = "네트웍 등록 실패했습니다.";
constexpr const char* kLowPowerMode = "LOW POWER MODE";
constexpr const char* kOutOfServiceArea =
    "서비스 지역이 아닙니다. 네트워크를 새로 검색하시겠습니까.";

// RasState of the dial-up thread.
constexpr int kRasConnected = 2;
constexpr int kRasIdle = 4;
// The text-ownership byte when the engineering view alone owns the text.
constexpr uint8_t kEngineeringViewOwnsText = 1;

// Polls without a USIM before the modem is reset.
constexpr int kMissingUsimLimit = 10;
// The no-service counter: "No Service!" above 20, the signal hidden from 6,
// and at most 25 once service is back.
constexpr int kNoServiceLimit = 20;
// When service returns after a long outage, the counter is capped at 25 and drops by one per
// in-service reply. For example, 40 becomes 25, then 24 down to 20, and the next reply resets it
// to 0.
constexpr int kNoServiceRecoveryCeiling = 25;
// The signal bars show only while the no-service counter is 0..5; from 6 on ShowSignal sends 0.
constexpr int kLastCountShowingSignal = 5;

// srv_status.
constexpr int kSrvNoService = 0;
constexpr int kSrvLimited = 1;
constexpr int kSrvInService = 2;
constexpr int kSrvLimitedRegional = 3;
constexpr int kSrvPowerSave = 4;

// call_state.
constexpr int kCallIdle = 0;
constexpr int kCallOriginating = 1;
constexpr int kCallAlerting = 2;
constexpr int kCallConversation = 3;
constexpr int kCallConversationOther = 4;
constexpr int kCallDataCall = 5;
constexpr int kCallRelease = 6;
constexpr int kCallRecallPending = 7;
constexpr int kCallMissed = 8;

// Indicator codes the rules use.
constexpr int kCallIndicatorShown = 128;
constexpr int kCallIndicatorHidden = 129;
constexpr int kSignalNone = 0;
constexpr int kUsimIndicatorOff = 0;

constexpr uint32_t kDeferredRestartWaitMs = 500;
constexpr uint32_t kTopmostSettleMs = 100;
constexpr uint32_t kUsimRemovedWaitMs = 1000;
constexpr uint32_t kCallTimerPeriodMs = 1000;
constexpr int kCauseNoticeSeconds = 3;
constexpr int kUnregisteredNoticeSeconds = 5;
constexpr int kUnregisteredActivatedNoticeSeconds = 10;
constexpr int kNoticeButtonOk = 1;
// The request code that FollowService posts with kMsgMainRequest when the user asks for a new
// network search.
constexpr uint64_t kRequestNetworkSearch = 11;

bool CallInProgress(int callState) {
    return callState == kCallAlerting || callState == kCallConversation ||
           callState == kCallConversationOther;
}

// Only ownership value 1 counts; any other nonzero owner makes this false.
bool EngineeringViewOwnsText(const ModemState& state) {
    return state.textOwnership.load() == kEngineeringViewOwnsText;
}

// Parses the owner-number record and places its country code in the first slots and its network
// code from slot 3 on.
NetworkDigits UsimHomeNetwork(const ModemState& state) {
    const auto owner = state.Records().ownerNumber;
    const auto record =
        modem::cf::ParseReply<modem::cf::OwnerNumberRecord>(owner.data(), owner.size());
    NetworkDigits digits{};
    std::copy(std::begin(record.countryCode), std::end(record.countryCode), digits.begin());
    std::copy(std::begin(record.networkCode), std::end(record.networkCode), digits.begin() + 3);
    return digits;
}

}  // namespace

ModemStatusDisplay::ModemStatusDisplay(SignalFilter& filter) : filter_(filter) {}

// Returns false after a deferred restart, or when the missing-USIM count has just queued a reset;
// otherwise true.
bool ModemStatusDisplay::BeforePoll(CommandWorker& worker) {
    ModemState& state = worker.State();
    WorkerLocal& local = worker.Local();
    // The USIM was registered while connected: the restart waited for the
    // connection to end and needs no new reply.
    if (state.rasState.load() == kRasIdle && local.deferredRestart) {
        worker.Clock().Sleep(kDeferredRestartWaitMs);
        worker.View().ClosePanels();
        local.deferredRestart = false;
        RestartForRegisteredUsim(worker);
        return false;
    }

    // Cleared on every poll and set again only with a USIM present, the engineering view owning
    // the text and no COM errors counted.
    state.engineeringViewShown.store(false);
    if (state.usimPresent.load()) {
        if (EngineeringViewOwnsText(state) && local.comErrorCount == 0) {
            state.engineeringViewShown.store(true);
            // Uses the injected engineeringText_ hook when set, otherwise asks the worker for the
            // debug-state text.
            worker.SetStatusText(engineeringText_ ? engineeringText_()
                                                  : modem::RequestDebugStateText(worker));
        }
        return true;
    }
    return CountMissingUsim(worker) == Continue::Yes;
}

void ModemStatusDisplay::OnStatusReply(CommandWorker& worker, const uint8_t* data, size_t length) {
    const auto reply = modem::cf::ParseReply<StatusReply>(data, length);
    ShowNetworkMode(worker, reply);
    // An own-number count of 0 selects the not-activated path.
    if (worker.State().ownNumberCount.load() == 0)
        NotActivated(worker, reply);
    else
        Activated(worker, reply);
}

void ModemStatusDisplay::ShowNetworkMode(CommandWorker& worker, const StatusReply& reply) {
    const ModemState& state = worker.State();
    HomeIndicatorInputs inputs;
    inputs.networkListValid = state.networkListValid.load();
    inputs.sysMode = reply.sysMode;
    std::copy(std::begin(reply.onsRecord), std::end(reply.onsRecord),
              inputs.servingNetwork.begin());
    inputs.usimNetworkClass = state.usimNetworkClass.load();
    // The USIM's home digits are parsed only when its network class says it carries its own
    // digits.
    if (UsimHomeFromClass(inputs.usimNetworkClass) == UsimHome::OwnDigits)
        inputs.usimHomeNetwork = UsimHomeNetwork(state);

    const HomeIndicatorDecision decision = DecideHomeIndicator(inputs);
    // An empty decision leaves the network-mode picture untouched.
    if (decision.networkMode)
        worker.View().ShowIndicator(modem::kIndicatorNetworkMode, *decision.networkMode);
    if (decision.signalToZero) worker.View().ShowIndicator(modem::kIndicatorSignal, kSignalNone);
}

// Panels close on every reply. A data call (5) skips the missing-USIM count. In service, the reply
// either restarts for a registered USIM or shows the preparation text; out of service, the cause
// is shown with cause 0 treated as the banner.
void ModemStatusDisplay::NotActivated(CommandWorker& worker, const StatusReply& reply) {
    ModemState& state = worker.State();
    modem::MainView& view = worker.View();
    view.ClosePanels();
    if (reply.callState != kCallDataCall && !state.usimPresent.load() &&
        CountMissingUsim(worker) == Continue::No)
        return;
    if (reply.srvStatus == kSrvInService) {
        if (reply.anyRegToSim == 1)
            RestartOrDefer(worker);
        else if (!EngineeringViewOwnsText(state))
            worker.SetStatusText(kPreparingActivation);
        return;
    }
    ShowRegistrationCause(worker, reply.anyCauseErr, ZeroCause::Banner);
    if (reply.notRegToSim != 0) {
        view.ClosePanels();
        view.ShowNotice(kUnregisteredTerminal, kUnregisteredNoticeSeconds);
    }
}

// The registered-USIM restart comes first, even before the USIM check. The unregistered notice
// does not stop the rest.
void ModemStatusDisplay::Activated(CommandWorker& worker, const StatusReply& reply) {
    ModemState& state = worker.State();
    if (reply.anyRegToSim == 1) {
        RestartOrDefer(worker);
        return;
    }
    if (reply.notRegToSim == 1)
        worker.View().ShowNotice(kUnregisteredTerminal, kUnregisteredActivatedNoticeSeconds);
    if (reply.callState != kCallDataCall && !state.usimPresent.load() &&
        CountMissingUsim(worker) == Continue::No)
        return;
    ShowRegistrationCause(worker, reply.anyCauseErr, ZeroCause::Quiet);
    FollowService(worker, reply.srvStatus);
    // Above 20 FollowService has already shown "No Service!"; returning keeps the idle text,
    // signal and call handling from overwriting it.
    if (worker.Local().progressCounter > kNoServiceLimit) return;
    ShowIdleStatusText(worker);
    ShowSignal(worker, reply.wcdmaRssi);
    FollowCallState(worker, reply.callState);
}

// The counter passes 0..10 and increments on each call. The twelfth call sees 11, which is above
// the limit, and triggers UsimRemoved.
ModemStatusDisplay::Continue ModemStatusDisplay::CountMissingUsim(CommandWorker& worker) {
    int& missing = worker.Local().usimMissingCounter;
    if (missing > kMissingUsimLimit) {
        UsimRemoved(worker);
        return Continue::No;
    }
    ++missing;
    return Continue::Yes;
}

void ModemStatusDisplay::UsimRemoved(CommandWorker& worker) {
    modem::MainView& view = worker.View();
    view.ClosePanels();
    view.ShowIndicator(modem::kIndicatorCall, kCallIndicatorHidden);
    view.ShowIndicator(modem::kIndicatorSignal, kSignalNoNetwork);
    worker.SetStatusText(kUsimRemoved);
    worker.Clock().Sleep(kUsimRemovedWaitMs);
    // The reset goes to the head of the queue, ahead of anything already waiting; stop-work goes
    // to the tail.
    worker.Queue(modem::DM_SET_POWER_RESET, QueueEnd::Head);
    worker.Queue(modem::DM_STOP_WORK, QueueEnd::Tail);
}

void ModemStatusDisplay::RestartOrDefer(CommandWorker& worker) {
    // While dialled up (RasState 2), only the flag is set; BeforePoll restarts once the state is
    // 4, after a 500 ms wait.
    if (worker.State().rasState.load() == kRasConnected) {
        worker.Local().deferredRestart = true;
        return;
    }
    RestartForRegisteredUsim(worker);
}

// The modem restarts to take up what was registered on the USIM. The settings
// window closes with the panels; the notice stays until the user confirms.
void ModemStatusDisplay::RestartForRegisteredUsim(CommandWorker& worker) {
    modem::MainView& view = worker.View();
    view.ClosePanels();
    worker.SetStatusText(kUsimRegistered);
    // The window is made topmost before the modal notice, and the power reset is queued only after
    // ShowModalNotice returns.
    view.SetTopmost(modem::Topmost::On);
    worker.Clock().Sleep(kTopmostSettleMs);
    view.ShowModalNotice(kUsimRegistered, kNoticeButtonOk);
    worker.Queue(modem::DM_SET_POWER_RESET, QueueEnd::Head);
    view.SetTopmost(modem::Topmost::Off);
}

// Known causes show a three-second notice. Cause 0 with Banner, and any unlisted cause, show the
// banner when a USIM is present and the engineering view does not own the text. Connect is enabled
// only for cause 0; for example, cause 5 shows the banner and disables Connect.
void ModemStatusDisplay::ShowRegistrationCause(CommandWorker& worker, int cause, ZeroCause zero) {
    modem::MainView& view = worker.View();
    const ModemState& state = worker.State();
    switch (cause) {
        case 2:
        case 4:
            view.ShowNotice(kActivationNeeded, kCauseNoticeSeconds);
            break;
        case 3:
            view.ShowNotice(kAuthenticationFailed, kCauseNoticeSeconds);
            break;
        case 6:
            view.ShowNotice(kDeviceAuthenticationFailed, kCauseNoticeSeconds);
            break;
        case 7:
        case 8:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            view.ShowNotice(kRegistrationFailed, kCauseNoticeSeconds);
            break;
        case 0:
            if (zero == ZeroCause::Quiet) break;
            [[fallthrough]];
        default:
            if (state.usimPresent.load() && !EngineeringViewOwnsText(state))
                worker.SetStatusText(kProductBanner);
            break;
    }
    view.EnableButton(modem::kButtonConnect, cause != 0 ? modem::Enable::Off : modem::Enable::On);
}

void ModemStatusDisplay::FollowService(CommandWorker& worker, int srvStatus) {
    ModemState& state = worker.State();
    WorkerLocal& local = worker.Local();
    modem::MainView& view = worker.View();
    int& noService = local.progressCounter;
    state.lastSrvStatus.store(srvStatus);

    // Codes above 4 show the low-power text and leave the no-service counter as it is.
    if (srvStatus > kSrvPowerSave) {
        worker.SetStatusText(kLowPowerMode);
        return;
    }
    if (srvStatus == kSrvLimited || srvStatus == kSrvLimitedRegional) {
        if (state.manualNetworkSelection.load()) {
            view.ClosePanels();
            // With manual network selection, the question is asked only once, guarded by
            // promptShown; a Yes posts the network-search request to the main window.
            if (!local.promptShown) {
                local.promptShown = true;
                const auto answer =
                    worker.Box(kOutOfServiceArea, platform::MessageIcon::Information,
                               platform::MessageButtons::YesNo);
                if (answer == platform::MessageAnswer::Yes)
                    view.SendToMainWindow(modem::kMsgMainRequest, kRequestNetworkSearch, 0);
            }
        }
        noService = 0;
        return;
    }
    if (srvStatus == kSrvInService) {
        if (noService > kNoServiceRecoveryCeiling)
            noService = kNoServiceRecoveryCeiling;
        else if (noService > kNoServiceLimit)
            --noService;
        else
            noService = 0;
        return;
    }
    // kSrvNoService or kSrvPowerSave.
    if (++noService <= kNoServiceLimit) return;
    view.ClosePanels();
    view.ShowIndicator(modem::kIndicatorCall, kCallIndicatorHidden);
    view.ShowIndicator(modem::kIndicatorSignal, kSignalNoNetwork);
    view.ShowIndicator(modem::kIndicatorFixed, kUsimIndicatorOff);
    // Marking the call idle makes a later alerting reply count as a new call.
    state.storedCallState.store(kCallIdle);
    if (!EngineeringViewOwnsText(state))
        view.ShowIndicator(modem::kStatusTextIndicator, kStatusNoService);
}

void ModemStatusDisplay::ShowIdleStatusText(CommandWorker& worker) {
    const bool networkName = worker.State().showNetworkName.load();
    worker.View().ShowIndicator(modem::kStatusTextIndicator,
                                networkName ? kStatusNetworkName : kStatusBanner);
}

// The filter is fed only while the signal is shown. For example, a counter of 3 sends Feed(rssi),
// while 6, or a network search in progress, sends 0.
void ModemStatusDisplay::ShowSignal(CommandWorker& worker, uint8_t rssi) {
    const int noService = worker.Local().progressCounter;
    const bool showSignal = worker.State().networkListValid.load() && noService >= 0 &&
                            noService <= kLastCountShowingSignal;
    worker.View().ShowIndicator(modem::kIndicatorSignal,
                                showSignal ? filter_.Feed(rssi) : kSignalNone);
}

void ModemStatusDisplay::FollowCallState(CommandWorker& worker, int callState) {
    ModemState& state = worker.State();
    modem::MainView& view = worker.View();
    switch (callState) {
        // The duration timer stops only when the previous stored state was 2, 3 or 4.
        case kCallIdle:
        case kCallOriginating:
            ShowIdleStatusText(worker);
            view.ShowIndicator(modem::kIndicatorCall, kCallIndicatorHidden);
            // The call is over: its duration line stops, the clock comes back.
            if (CallInProgress(state.storedCallState.load()))
                view.StopTimer(modem::kTimerCallDuration);
            break;
        case kCallAlerting:
            // The call indicator and the duration line start once per call:
            // when 2 follows a state without a call (not 2, 3 or 4).
            if (!CallInProgress(state.storedCallState.load())) {
                view.ShowIndicator(modem::kIndicatorCall, kCallIndicatorShown);
                callDuration_.Start();
                view.StartTimer(modem::kTimerCallDuration, kCallTimerPeriodMs);
            }
            break;
        case kCallConversation:
        case kCallConversationOther:
            break;
        // A data call shows the call indicator but starts no duration timer.
        case kCallDataCall:
            view.ShowIndicator(modem::kIndicatorCall, kCallIndicatorShown);
            break;
        case kCallRelease:
            DebugLog(LEVEL_ST, "CALL_STATE_RELEASE Why?");
            break;
        case kCallRecallPending:
            DebugLog(LEVEL_ST, "CALL_STATE_RECALL_RSP_PEND ");
            break;
        case kCallMissed:
            DebugLog(LEVEL_ST, "CALL_STATE_MISSED_CALL Why?");
            break;
        default:
            DebugLog(LEVEL_ST, "UnKnown OVERALL value = 0x%02x\n", callState);
            break;
    }
    // Every state is stored, unknown ones included, so the next reply compares against this one.
    state.storedCallState.store(callState);
}

}  // namespace app
