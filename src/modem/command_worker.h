// The command worker: the one thread that talks to the modem's diagnostic
// port. It runs one work item about every 300 ms (the status poll when
// nothing is queued), follows the start-up order, counts failed exchanges,
// ends itself after six and hands the port to the GUI thread on request
// (SubDmFunction).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "modem/main_view.h"
#include "modem/modem_clock.h"
#include "modem/modem_link.h"
#include "modem/modem_state.h"
#include "modem/window_views.h"
#include "modem/work_queue.h"

namespace platform {
class MessageBoxService;
}

namespace modem {

inline constexpr size_t kReplyBufferSize = 1605;
inline constexpr uint32_t kPacingMs = 300;
inline constexpr uint32_t kExchangeTimeoutMs = 3000;
inline constexpr int kMaxComErrors = 6;

enum class FromWorker { No, Yes };

class CommandWorker;

// Counters that live as long as one worker thread.
struct WorkerLocal {
    int comErrorCount = 0;
    int progressCounter = 0;
    int waitCounter = 0;
    int searchCounter = 0;
    int registrationCounter = 0;
    int usimAttempts = 0;
    int usimMissingCounter = 0;
    bool deferredRestart = false;
    bool promptShown = false;
    std::array<uint8_t, kReplyBufferSize> reply{};
    size_t replyLength = 0;
};

// The status display that DM_STATUS hands its reply to. BeforePoll may end
// the item without sending anything (returns false).
class StatusDisplay {
  public:
    virtual ~StatusDisplay() = default;
    virtual bool BeforePoll(CommandWorker& worker) = 0;
    virtual void OnStatusReply(CommandWorker& worker, const uint8_t* reply, size_t length) = 0;
};

// Threaded: UserDmRestart starts the worker thread. Manual: no thread; the
// caller drives the worker with Step() (unit tests with a fake clock).
enum class Threading { Threaded, Manual };

// The environment the worker is built on.
struct WorkerEnvironment {
    ModemState& state;
    MainView& view;
    ModemLink& link;
    ModemClock& clock;
    platform::MessageBoxService& boxes;  // for the port search's own box
    StatusDisplay* statusDisplay = nullptr;
    Threading threading = Threading::Threaded;
};

class CommandWorker {
  public:
    explicit CommandWorker(WorkerEnvironment env);
    ~CommandWorker();
    CommandWorker(const CommandWorker&) = delete;
    CommandWorker& operator=(const CommandWorker&) = delete;

    // --- Operations of the main window ---------------------------------
    bool UserDmRestart();
    void StopDmWorker();
    void RestartDmWorker(bool full);
    bool PostDmWork(uint16_t work, QueueEnd end);
    void RemoveDmWork(uint16_t work);
    bool IsDmWorkQueued(uint16_t work) const { return queue_.Contains(work); }
    uint16_t SubDmFunction(uint16_t work, uint32_t argument, FromWorker fromWorker,
                           uintptr_t data = 0);
    // SubDmFunction's hand-over on its own, for a run of commands from the
    // windows under one pause: PauseForUser waits until the worker waits
    // (false when it stopped instead); the commands then run as from the
    // worker; ResumeAfterUser lets it go on with a status poll.
    bool PauseForUser();
    void ResumeAfterUser();
    // Waits until the worker thread has ended (tests and shutdown).
    void JoinWorker();
    bool WorkerRunning() const { return running_.load(); }
    // The main window's InitMember, run by a full RestartDmWorker.
    void SetInitMember(std::function<void()> initMember) { initMember_ = std::move(initMember); }
    // Forgets the indicator codes the view has stored, so that the new
    // worker's first codes reach the window; UserDmRestart runs it.
    void SetIndicatorReset(std::function<void()> reset) { indicatorReset_ = std::move(reset); }

    // One round of the worker: run the item named by DMWork, then choose the
    // next. False when the worker ends. The thread calls it after each
    // pacing wait; with Threading::Manual the caller does.
    bool Step();

    // --- What work items use -------------------------------------------
    ModemState& State() { return env_.state; }
    MainView& View() { return env_.view; }
    // The other windows the worker reports to; stand-ins until they exist.
    SettingsView& Settings() { return *settingsView_.load(); }
    MessagingView& Messaging() { return *messagingView_.load(); }
    // A window made or destroyed (nullptr) tells the worker; any thread.
    void AttachSettingsView(SettingsView* view) {
        settingsView_.store(view ? view : &AbsentSettingsWindow());
    }
    void AttachMessagingView(MessagingView* view) {
        messagingView_.store(view ? view : &AbsentMessagingWindow());
    }
    // The dial pad's keys and call number (requests 3 and 4).
    DialPadView& DialPad() { return *dialPadView_.load(); }
    void AttachDialPadView(DialPadView* view) {
        dialPadView_.store(view ? view : &AbsentDialPad());
    }
    ModemClock& Clock() { return env_.clock; }
    WorkQueue& Queue() { return queue_; }
    WorkerLocal& Local() { return local_; }
    uint16_t DmWork() const { return env_.state.dmWork.load(); }
    void SetDmWork(uint16_t work) { env_.state.dmWork.store(work); }
    // Queues without the acceptance test (the worker's own steps).
    void Queue(uint16_t work, QueueEnd end) { queue_.Push(work, end); }

    // One exchange on the diagnostic port with the reply in `reply`;
    // returns the transaction result.
    uint8_t Exchange(const uint8_t* request, size_t length, uint8_t* reply, size_t capacity,
                     size_t& replyLength, uint32_t timeoutMs = kExchangeTimeoutMs);
    // Counts a failed exchange of a counting item (0 clears the count).
    void CountExchange(uint8_t result);

    // InfoLine kept here so that progress can be appended to it.
    void SetInfoLine(const std::string& text);
    // Appends "**"; the line is emptied when it grows past 50 characters.
    void AppendInfoProgress();
    void SetStatusText(const std::string& text) { env_.view.StatusText(text); }
    platform::MessageAnswer Box(const std::string& text, platform::MessageIcon icon,
                                platform::MessageButtons buttons = platform::MessageButtons::Ok);

    // Ends the worker thread at once from inside an item (a cancelled PIN
    // request); DMWork is set to DM_STOPPED first.
    void EndThreadNow();
    StatusDisplay* Display() { return env_.statusDisplay; }
    // Whether the diagnostic port is open (commands that must not touch a
    // closed port).
    bool LinkOpen() const { return env_.link.IsOpen(); }
    // The line settings the worker last opened the port with (the exit's
    // clean-up opens it again with them).
    LinkSettings PortSettings() const { return linkSettings_; }

    // The texts of a failed link, by linkFailureCode.
    void ShowLinkFailure(int value);
    // Indicators of a modem that is not there.
    void ShowNoModemIndicators(int batteryCode);

  private:
    void ThreadMain();
    void RunItem(uint16_t work);
    void RunEndWork();
    void RunDeviceNull();
    bool ChooseNext();
    void FatalPath(uint16_t failingWork);
    void ReleasePortAndPacing();

    WorkerEnvironment env_;
    WorkQueue queue_;
    WorkerLocal local_;
    std::thread thread_;
    std::atomic<std::thread::id> workerThreadId_{};  // the running worker's, else none
    std::atomic<bool> running_{false};
    std::atomic<bool> endNow_{false};
    std::mutex releaseMutex_;  // the port is released once when both stops meet
    bool pacingCreated_ = false;
    LinkSettings linkSettings_;
    std::string infoLine_;
    std::mutex infoLineMutex_;
    std::function<void()> initMember_;
    std::function<void()> indicatorReset_;
    std::atomic<SettingsView*> settingsView_{&AbsentSettingsWindow()};
    std::atomic<MessagingView*> messagingView_{&AbsentMessagingWindow()};
    std::atomic<DialPadView*> dialPadView_{&AbsentDialPad()};
};

}  // namespace modem
