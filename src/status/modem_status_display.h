// The status rules: what the main window shows for each status poll. The
// command worker runs BeforePoll before it sends the status request (it may
// end the poll there) and OnStatusReply with each good reply; both run on
// the worker's thread and keep their counters in the worker's WorkerLocal,
// so a new worker starts them afresh. The poll item has already stored the
// network name and the registration cause and logged the reply.
//
// The worker's view should be an IndicatorView: the rules rely on its stored
// codes and on its handling of the text-ownership byte.
#pragma once

#include <functional>
#include <string>

#include "status/call_duration.h"
#include "status/signal_filter.h"
#include "modem/cf_packets.h"
#include "modem/command_worker.h"

namespace app {

class ModemStatusDisplay final : public modem::StatusDisplay {
  public:
    // The engineering view's state text, put into the status text before each
    // poll while the engineering view owns it. Called on the worker's thread;
    // set it before the worker starts. Without one the modem's radio debug
    // state is asked for (modem/debug_state.h).
    using EngineeringText = std::function<std::string()>;

    explicit ModemStatusDisplay(SignalFilter& filter = ProcessSignalFilter());

    void SetEngineeringText(EngineeringText text) { engineeringText_ = std::move(text); }
    // The call-duration line: the main window's timer 104 ticks it.
    CallDurationClock& CallDuration() { return callDuration_; }

    bool BeforePoll(modem::CommandWorker& worker) override;
    void OnStatusReply(modem::CommandWorker& worker, const uint8_t* reply, size_t length) override;

  private:
    enum class Continue { No, Yes };
    enum class ZeroCause { Quiet, Banner };

    void ShowNetworkMode(modem::CommandWorker& worker, const modem::cf::StatusReply& reply);
    void NotActivated(modem::CommandWorker& worker, const modem::cf::StatusReply& reply);
    void Activated(modem::CommandWorker& worker, const modem::cf::StatusReply& reply);
    // Counts a poll without a USIM; at the limit runs the removed sequence
    // and returns No.
    Continue CountMissingUsim(modem::CommandWorker& worker);
    void UsimRemoved(modem::CommandWorker& worker);
    void RestartForRegisteredUsim(modem::CommandWorker& worker);
    // Restarts at once, or after the data connection has ended.
    void RestartOrDefer(modem::CommandWorker& worker);
    void ShowRegistrationCause(modem::CommandWorker& worker, int cause, ZeroCause zero);
    // srv_status: the no-service counter, "No Service!", the out-of-area
    // question.
    void FollowService(modem::CommandWorker& worker, int srvStatus);
    void ShowIdleStatusText(modem::CommandWorker& worker);
    void ShowSignal(modem::CommandWorker& worker, uint8_t rssi);
    void FollowCallState(modem::CommandWorker& worker, int callState);

    SignalFilter& filter_;
    EngineeringText engineeringText_;
    CallDurationClock callDuration_;
};

}  // namespace app
