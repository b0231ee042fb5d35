// DM_SIM_STATUS on the worker: the card state decides the next USIM step of
// the start-up, asks the user for the PIN or the unblock code, or stops.
#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/sim_exchange.h"
#include "modem/sim_items.h"
#include "modem/sim_texts.h"

namespace modem::sim {

namespace {

using platform::MessageIcon;

// Card-state replies in a row that may keep the card initialising.
constexpr int kMaxStatusAttempts = 20;
constexpr uint32_t kExitAfterCancelMs = 300;
constexpr uint32_t kExitAfterBadUsimMs = 1000;
constexpr int kCallIndicatorNoUsim = 0x81;

// Queued at the head, so the card state is read again before any other waiting work.
void AskAgain(CommandWorker& worker) {
    worker.Queue(DM_SIM_STATUS, QueueEnd::Head);
}

// The PIN dialog on the worker's thread. The codes go to memory only; a
// refusal ends the program (timer 113) and this worker at once.
void RequestCodes(CommandWorker& worker, PinDialogMode mode, int attemptsLeft) {
    ModemState& state = worker.State();
    MainView& view = worker.View();
    EnteredCodes codes;
    // The marker shows PinDialog only while RunPinDialog runs, and is reset whatever the result.
    state.modalMarker.store(ModalMarker::PinDialog);
    const PinDialogResult result = view.RunPinDialog(mode, attemptsLeft, codes);
    state.modalMarker.store(ModalMarker::None);
    if (result != PinDialogResult::Entered) {
        // A refusal hides the progress, queues the stop and starts the exit timer, all before the
        // thread ends.
        view.SetProgress(0);
        view.ShowControl(kProgressBar, Visibility::Hidden);
        worker.Queue(DM_STOP_WORK, QueueEnd::Head);
        view.StartTimer(kTimerExitNow, kExitAfterCancelMs);
        worker.EndThreadNow();
        return;
    }
    state.codes.Store(codes);
    // Drops any waiting DM_SMS_INFO. The code command goes to the head so it runs next with the
    // stored codes.
    worker.RemoveDmWork(DM_SMS_INFO);
    // Pin mode leads to DM_SIM_VERIFY, and Puk mode to DM_SIM_UNBLOCK.
    worker.Queue(mode == PinDialogMode::Pin ? DM_SIM_VERIFY : DM_SIM_UNBLOCK, QueueEnd::Head);
}

void HandleBlockedPin(CommandWorker& worker, const CardState& card) {
    if (card.retryCount == 0) {
        // The unblock code is blocked too: nothing more can be tried.
        worker.Box(simtext::kPukBlocked, MessageIcon::Error);
        return;
    }
    DebugLog(LEVEL_SIM, "CARD_PIN_BLOCKED");
    // The card's retry count is passed as the attempts left shown in the unblock dialog.
    RequestCodes(worker, PinDialogMode::Puk, card.retryCount);
}

void HandleAvailableCard(CommandWorker& worker, const CardState& card) {
    // Only an available card resets the counter, so the limit in StatusItem counts the calls since
    // the card last answered as available.
    worker.Local().usimAttempts = 0;
    switch (card.lockState) {
        case kPinCheckOff:
        case kPinVerified:
            worker.Queue(DM_SIM_READ, QueueEnd::Head);
            break;
        case kPinRequired:
            RequestCodes(worker, PinDialogMode::Pin, card.retryCount);
            break;
        case kPinBlocked:
            HandleBlockedPin(worker, card);
            break;
        // Any other lock state reads the card state again.
        default:
            AskAgain(worker);
            break;
    }
}

void HandleUninitialisedCard(CommandWorker& worker, const CardState& card) {
    DebugLog(LEVEL_SIM, "CARD_NOT_INIT");
    switch (card.lockState) {
        case kPinCheckOff:
            AskAgain(worker);
            break;
        case kPinRequired:
            RequestCodes(worker, PinDialogMode::Pin, card.retryCount);
            break;
        case kPinVerified:
            DebugLog(LEVEL_SIM, "CARD_PIN_VERIFIED");
            AskAgain(worker);
            break;
        case kPinBlocked:
            // Refreshes the attempts and lock state kept in the settings file.
            if (worker.SubDmFunction(DM_SIM_STATUS, 0, FromWorker::Yes, 0) != DM_SIM_STATUS)
                DebugLog(LEVEL_SIM, "Sub Call DM_SIM_STATUS Error ");
            // Goes on with the card state read before the sub call.
            HandleBlockedPin(worker, card);
            break;
        case kPinPermanentlyDisabled:
            DebugLog(LEVEL_SIM, "CARD_PIN_PERM_DISABLED");
            AskAgain(worker);
            break;
        case kPinNotValid:
            DebugLog(LEVEL_SIM, "CARD_PIN_NOT_VALID");
            AskAgain(worker);
            break;
        default:
            DebugLog(LEVEL_SIM, "CARD_PIN_UNKNOWN");
            AskAgain(worker);
            break;
    }
}

// The settings button is enabled so the user can still reach the settings once the start-up stops.
void HandleMissingCard(CommandWorker& worker) {
    DebugLog(LEVEL_SIM, "CARD_NO_CARD ");
    worker.SetStatusText(simtext::kNoUsim);
    worker.SetInfoLine("");
    worker.View().EnableButton(kButtonSettings, Enable::On);
    worker.State().usimPresent.store(false);
    worker.View().ShowIndicator(kIndicatorCall, kCallIndicatorNoUsim);
    worker.Queue(DM_STOP_WORK, QueueEnd::Head);
}

void HandleInvalidCard(CommandWorker& worker) {
    DebugLog(LEVEL_SIM, "not card CARD_INVALID_CARD ");
    worker.SetStatusText(simtext::kInvalidUsim);
    worker.View().EnableButton(kButtonSettings, Enable::On);
    worker.State().invalidUsim.store(true);
    worker.Queue(DM_STOP_WORK, QueueEnd::Head);
}

void HandleCopiedCard(CommandWorker& worker) {
    DebugLog(LEVEL_SIM, "not card CARD_AVAIL_CARD ");
    // The box first: the text stays behind it once the box is answered.
    worker.Box(simtext::kCopiedUsim, MessageIcon::Error);
    worker.SetStatusText(simtext::kCopiedUsim);
    worker.Queue(DM_STOP_WORK, QueueEnd::Head);
    // The program exits 1000 ms later through the exit timer.
    worker.View().StartTimer(kTimerExitNow, kExitAfterBadUsimMs);
}

void HandleForeignCard(CommandWorker& worker, const CardState& card) {
    DebugLog(LEVEL_SIM, "no card connetion uim_state = %d", card.uimstat);
    worker.View().SetProgress(0);
    worker.View().ShowControl(kProgressBar, Visibility::Hidden);
    worker.SetStatusText(simtext::kNotProperUsim);
    worker.Box(simtext::kNotProperUsim, MessageIcon::Error);
    // Reset at the head and stop at the tail: the reset runs first, then any waiting work, then
    // the stop.
    worker.Queue(DM_SET_POWER_RESET, QueueEnd::Head);
    worker.Queue(DM_STOP_WORK, QueueEnd::Tail);
    worker.View().StartTimer(kTimerExitNow, kExitAfterBadUsimMs);
}

void GiveUpInitialising(CommandWorker& worker) {
    worker.SetStatusText(simtext::kModemInitProblem);
    worker.Queue(DM_STOP_WORK, QueueEnd::Head);
    worker.View().EnableButton(kButtonSettings, Enable::On);
}

}  // namespace

// Each call counts one attempt. With 20 allowed, a card that keeps answering not-ready queues
// itself again 20 times and gives up on the 21st call.
void StatusItem(CommandWorker& worker) {
    LogItemStart("DM_SIM_STATUS");
    if (++worker.Local().usimAttempts > kMaxStatusAttempts) {
        GiveUpInitialising(worker);
        return;
    }
    auto& reply = worker.Local().reply;
    const CardStateAnswer answer = QueryCardState(worker, reply.data(), reply.size());
    worker.CountExchange(answer.transaction);
    if (answer.transaction != 0) {
        DebugLog(LEVEL_ERR, "DM SIM STATUS Com Error ");
        // A failed exchange queues nothing more, and the attempt still counts.
        return;
    }
    const CardState& card = answer.card;
    DebugLog(LEVEL_SIM, "DM_SIM_STATUS uimstat=%d, lock_state=%d, retry_cnt=%d", card.uimstat,
             card.lockState, card.retryCount);
    switch (card.uimstat) {
        case kNoCard:
            HandleMissingCard(worker);
            break;
        case kInvalidCard:
            HandleInvalidCard(worker);
            break;
        case kCardAvailable:
            HandleAvailableCard(worker, card);
            break;
        case kNotInitialised:
            HandleUninitialisedCard(worker, card);
            break;
        // Not-ready, reinitialising and not-yet-usable cards all read the state again, each time
        // using up an attempt.
        case kNotReady:
            DebugLog(LEVEL_SIM, "CARD_NOT_READY");
            AskAgain(worker);
            break;
        case kReinitialising:
            DebugLog(LEVEL_SIM, "CARD_CARD_REINIT");
            AskAgain(worker);
            break;
        case kNotUsableYet:
            DebugLog(LEVEL_SIM, "not card CARD_AVAIL_CARD ");
            AskAgain(worker);
            break;
        case kCopiedCard:
            HandleCopiedCard(worker);
            break;
        // Any state not listed, unknown values included, ends in a modem reset and a timed exit.
        default:
            HandleForeignCard(worker, card);
            break;
    }
}

}  // namespace modem::sim
