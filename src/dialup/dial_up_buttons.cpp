// The main window's connect (1000) and disconnect (1002) buttons: they only
// check what the user may do now and post a request to the dial-up thread.
#include "dialup/dial_up_thread.h"
#include "log/debug_log.h"
#include "modem/work_ids.h"

namespace dialup {

namespace {

constexpr const char* kEnterServiceNumber = "인터넷에 연결하기위한 서비스 번호를 입력 하십시요.";

// A network search or selection uses the modem's radio.
bool NetworkSelectionRuns(uint16_t work) {
    // True while one of these network-selection works runs; a connect press is ignored then.
    switch (work) {
        case modem::DM_GET_PLMN_CHECK:
        case modem::DM_GET_PLMN_READ:
        case modem::DM_SET_PLMN_SEL:
        case modem::DM_SET_PLMN_SEL_AUTO:
        case modem::DM_PLMN_SET_CHECK:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The checks run in order, and each refusal leaves things as they were. The exception is the
// counters: from their reset on, they stay cleared even when the client or account turns out to be
// missing. A service status below 2, or equal to 3, ignores the press, the same condition DialLoop
// uses before showing status text.
ConnectOutcome DialUpThread::OnConnectButton() {
    modem::ModemState& state = env_.state;
    if (!state.usimPresent.load() || state.ownNumberCount.load() == 0)
        return ConnectOutcome::Ignored;
    const int service = state.lastSrvStatus.load();
    if (service < 2 || service == 3) return ConnectOutcome::Ignored;
    if (NetworkSelectionRuns(state.dmWork.load())) return ConnectOutcome::Ignored;
    if (state.rasState.load() != kRasLooking) {
        DebugLog(LEVEL_RAS, "Not Ras LOOKINg Return");
        return ConnectOutcome::NotLooking;
    }
    {
        std::lock_guard lock(mutex_);
        counters_ = {};
    }
    std::shared_ptr<RasClient> client = Client();
    if (!client) return ConnectOutcome::NoClient;
    const DialUpAccount account = Account();
    // Only an account with all three fields empty is refused; any one of them set goes on to the
    // dial.
    if (account.userName.empty() && account.password.empty() && account.phoneNumber.empty()) {
        env_.view.MessageBox(kEnterServiceNumber, "Zanto", platform::MessageIcon::Warning,
                             platform::MessageButtons::Ok);
        return ConnectOutcome::NoAccount;
    }
    if (state.dialPadOpen.load()) env_.view.ClosePanels();
    std::string deviceName;
    std::string statusText;
    // The entry must exist before the dial, because DialLoop dials account.entryName.
    if (!CreateDialUpEntry(client.get(), account, deviceName, statusText)) {
        DebugLog(LEVEL_RAS, "CreateDialUpEntry() Fail");
        return ConnectOutcome::EntryFailed;
    }
    env_.view.EnableButton(modem::kButtonConnect, modem::Enable::Off);
    // Posted at the head so it runs ahead of the looking request that Looking queues again at the
    // tail each tick.
    requests_.PostRasRequest(kRasConnect, QueueEnd::Head);
    return ConnectOutcome::Posted;
}

DisconnectOutcome DialUpThread::OnDisconnectButton() {
    // While dialling, the press is refused; DialLoop itself stops on a queued close or end.
    if (env_.state.rasState.load() == kRasConnect) {
        DebugLog(LEVEL_RAS, "OnRasdisconnect Btn RAS_CONNECT Return");
        return DisconnectOutcome::Dialling;
    }
    if (!Client()) return DisconnectOutcome::NoClient;
    env_.view.EnableButton(modem::kButtonDisconnect, modem::Enable::Off);
    return requests_.PostRasRequest(kRasClose, QueueEnd::Head) ? DisconnectOutcome::Posted
                                                               : DisconnectOutcome::Refused;
}

}  // namespace dialup
