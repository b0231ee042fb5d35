// Fakes for the command worker's unit tests: a view that records what the
// engine asked of the windows, a link scripted by the test, a clock that
// never waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "modem/command_worker.h"
#include "modem/main_view.h"
#include "modem/modem_clock.h"
#include "modem/modem_link.h"
#include "modem/modem_state.h"
#include "support/recording_message_boxes.h"

namespace modemtest {

using Bytes = std::vector<uint8_t>;

// One call the engine made on the view, as text: "StatusText:<text>",
// "InfoLine:<text>", "Indicator:1080=153", "Notice:<text>/5",
// "Box:<text>", "ModalNotice:<text>", "Tray:258", "TrayTip:<text>",
// "DialUpLine:<text>", "StartTimer:105/10",
// "StopTimer:9999", "Enable:1007=1",
// "Show:1214=0", "ClosePanels", "Topmost:1", "Progress:0", "Cursor:1",
// "Pin:2/3", "SendMain:0x5F9/11", "SendSettings:0x5F7/7", "PostSettings:0x5F7/-1",
// "PostSms:0x5F5/1/0" (wParam, then lParam), "SearchFailed".
class FakeView : public modem::MainView {
  public:
    platform::MessageAnswer boxAnswer = platform::MessageAnswer::Ok;
    // What the PIN dialog does: its result and the codes it "typed".
    modem::PinDialogResult pinResult = modem::PinDialogResult::Entered;
    std::string pinFirst = "1234";
    std::string pinSecond;

    void StatusText(const std::string& text) override { Record("StatusText:" + text); }
    void InfoLine(const std::string& text) override { Record("InfoLine:" + text); }
    void ShowIndicator(int id, int code) override {
        Record("Indicator:" + std::to_string(id) + "=" + std::to_string(code));
    }
    void ShowNotice(const std::string& text, int seconds) override {
        Record("Notice:" + text + "/" + std::to_string(seconds));
    }
    int ShowModalNotice(const std::string& text, int) override {
        Record("ModalNotice:" + text);
        return 1;
    }
    void SetTrayIcon(int resource) override { Record("Tray:" + std::to_string(resource)); }
    void SetTrayTip(const std::string& text) override { Record("TrayTip:" + text); }
    void DialUpLine(const std::string& text) override { Record("DialUpLine:" + text); }
    platform::MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                       platform::MessageIcon icon,
                                       platform::MessageButtons) override {
        Record("Box:" + text);
        std::lock_guard lock(mutex_);
        boxes_.push_back({text, title, icon});
        return boxAnswer;
    }
    void StartTimer(int id, uint32_t ms) override {
        Record("StartTimer:" + std::to_string(id) + "/" + std::to_string(ms));
        std::function<void(int, uint32_t)> hook;
        {
            std::lock_guard lock(mutex_);
            hook = startTimerHook_;
        }
        if (hook) hook(id, ms);
    }
    void StopTimer(int id) override { Record("StopTimer:" + std::to_string(id)); }
    void EnableButton(int id, modem::Enable e) override {
        Record("Enable:" + std::to_string(id) + "=" + (e == modem::Enable::On ? "1" : "0"));
    }
    void ShowControl(int id, modem::Visibility v) override {
        Record("Show:" + std::to_string(id) + "=" + (v == modem::Visibility::Shown ? "1" : "0"));
    }
    void ClosePanels() override { Record("ClosePanels"); }
    void SetTopmost(modem::Topmost t) override {
        Record(std::string("Topmost:") + (t == modem::Topmost::On ? "1" : "0"));
    }
    void SetProgress(int percent) override { Record("Progress:" + std::to_string(percent)); }
    void SetCursor(modem::Cursor c) override {
        Record(std::string("Cursor:") + (c == modem::Cursor::Wait ? "1" : "0"));
    }
    // Answers for the next PIN dialogs, used in order before the fixed
    // answer above (a dialog answered "0000", then "1234"). In unblock mode
    // `first` is the new PIN and `second` the unblock code.
    struct PinAnswer {
        modem::PinDialogResult result = modem::PinDialogResult::Entered;
        std::string first;
        std::string second;
    };
    void QueuePinAnswer(PinAnswer answer) {
        std::lock_guard lock(mutex_);
        pinAnswers_.push_back(std::move(answer));
    }
    size_t PinAnswersLeft() const {
        std::lock_guard lock(mutex_);
        return pinAnswers_.size();
    }
    // Runs after each StartTimer, on the engine's thread that started the
    // timer: a test plays a main-window timer from it. The hook must not
    // call back into the worker on that thread.
    void OnStartTimer(std::function<void(int timerId, uint32_t periodMs)> hook) {
        std::lock_guard lock(mutex_);
        startTimerHook_ = std::move(hook);
    }

    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes) override {
        Record("Pin:" + std::to_string(static_cast<int>(mode)) + "/" +
               std::to_string(attemptsLeft));
        PinAnswer answer{pinResult, pinFirst, pinSecond};
        {
            std::lock_guard lock(mutex_);
            if (!pinAnswers_.empty()) {
                answer = pinAnswers_.front();
                pinAnswers_.pop_front();
            }
        }
        if (answer.result == modem::PinDialogResult::Entered) {
            codes.first = answer.first;
            codes.second = answer.second;
        }
        return answer.result;
    }
    int64_t SendToMainWindow(uint32_t message, uint64_t w, int64_t) override {
        Record("SendMain:" + Hex(message) + "/" + std::to_string(w));
        return 0;
    }
    // The settings and messaging windows write into the same record.
    class SettingsWindow : public modem::SettingsView {
      public:
        explicit SettingsWindow(FakeView& view) : view_(view) {}
        int64_t Send(uint32_t message, uint64_t w, int64_t) override {
            view_.Record("SendSettings:" + Hex(message) + "/" + std::to_string(w));
            return 0;
        }
        void Post(uint32_t message, uint64_t w, int64_t) override {
            view_.Record("PostSettings:" + Hex(message) + "/" +
                         std::to_string(static_cast<int64_t>(w)));
        }
        void NetworkSearchFailed() override { view_.Record("SearchFailed"); }

      private:
        FakeView& view_;
    };
    class MessagingWindow : public modem::MessagingView {
      public:
        explicit MessagingWindow(FakeView& view) : view_(view) {}
        void Post(uint32_t message, uint64_t w, int64_t l) override {
            view_.Record("PostSms:" + Hex(message) + "/" + std::to_string(w) + "/" +
                         std::to_string(l));
        }

      private:
        FakeView& view_;
    };
    SettingsWindow settings{*this};
    MessagingWindow messaging{*this};

    void DispatchOnePendingMessage() override {}

    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool Saw(const std::string& call) const {
        std::lock_guard lock(mutex_);
        for (const auto& c : calls_)
            if (c == call) return true;
        return false;
    }
    // Calls that start with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& c : calls_)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    struct Box {
        std::string text, title;
        platform::MessageIcon icon;
    };
    std::vector<Box> Boxes() const {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
        boxes_.clear();
    }

  private:
    static std::string Hex(uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%X", v);
        return b;
    }
    void Record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<Box> boxes_;
    std::deque<PinAnswer> pinAnswers_;
    std::function<void(int, uint32_t)> startTimerHook_;
};

// A link whose replies the test scripts. Each request is recorded; the
// answer comes from the first matching rule (by the request's first three
// bytes: family and sub-command), or TR_TIMEOUT when none matches. A rule
// with a count answers that many times, then drops out.
class ScriptedLink : public modem::ModemLink {
  public:
    struct Answer {
        uint8_t result = 0;  // transaction result
        Bytes reply;         // the reply packet when result is 0
    };

    bool openResult = true;

    // Answers requests beginning with `prefix` (e.g. {0xCF, 0x01, 0x00}).
    void On(Bytes prefix, Answer answer, int times = -1) {
        std::lock_guard lock(mutex_);
        rules_.push_back({std::move(prefix), std::move(answer), times, nullptr});
    }
    void OnFunction(Bytes prefix, std::function<Answer(const Bytes&)> fn) {
        std::lock_guard lock(mutex_);
        rules_.push_back({std::move(prefix), {}, -1, std::move(fn)});
    }

    bool Open(const modem::LinkSettings& settings) override {
        opened = settings;
        open_ = openResult;
        ++openCount;
        return open_;
    }
    void Close() override {
        open_ = false;
        ++closeCount;
    }
    bool IsOpen() const override { return open_; }
    uint8_t Transact(const uint8_t* request, size_t length, uint8_t* reply, size_t capacity,
                     uint32_t, size_t& replyLength) override {
        Bytes req(request, request + length);
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
        reply[0] = 0xFF;
        replyLength = 0;
        for (auto it = rules_.begin(); it != rules_.end(); ++it) {
            if (req.size() < it->prefix.size() ||
                !std::equal(it->prefix.begin(), it->prefix.end(), req.begin()))
                continue;
            Answer answer = it->fn ? it->fn(req) : it->answer;
            if (it->times > 0 && --it->times == 0) rules_.erase(it);
            if (answer.result != 0) return answer.result;
            if (answer.reply.size() > capacity) return 4;
            std::copy(answer.reply.begin(), answer.reply.end(), reply);
            replyLength = answer.reply.size();
            return 0;
        }
        return 3;
    }

    std::vector<Bytes> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    modem::LinkSettings opened;
    int openCount = 0;
    int closeCount = 0;

  private:
    struct Rule {
        Bytes prefix;
        Answer answer;
        int times;
        std::function<Answer(const Bytes&)> fn;
    };
    mutable std::mutex mutex_;
    std::deque<Rule> rules_;
    std::vector<Bytes> requests_;
    bool open_ = false;
};

// A clock that never blocks: Sleep advances its time.
class FakeClock : public modem::ModemClock {
  public:
    std::tm local{};
    void Sleep(uint32_t ms) override { now_ += ms; }
    uint64_t NowMs() override { return now_; }
    std::tm LocalTime() override { return local; }

  private:
    std::atomic<uint64_t> now_{0};
};

// A reply packet: family, sub-command (LE), status (LE), then `data`.
inline Bytes Reply(uint8_t family, uint16_t sub, uint16_t status, Bytes data = {}) {
    // Built in place: g++ 12 warns falsely on inserting behind a 5-byte
    // initializer list.
    Bytes r(5 + data.size());
    r[0] = family;
    r[1] = static_cast<uint8_t>(sub & 0xFF);
    r[2] = static_cast<uint8_t>(sub >> 8);
    r[3] = static_cast<uint8_t>(status & 0xFF);
    r[4] = static_cast<uint8_t>(status >> 8);
    std::copy(data.begin(), data.end(), r.begin() + 5);
    return r;
}

// A worker on fakes, driven by Step() (no thread).
struct WorkerFixture {
    modem::ModemState state;
    FakeView view;
    ScriptedLink link;
    FakeClock clock;
    testsupport::RecordingMessageBoxes boxes;
    modem::CommandWorker worker{
        {state, view, link, clock, boxes, nullptr, modem::Threading::Manual}};

    WorkerFixture() {
        worker.AttachSettingsView(&view.settings);
        worker.AttachMessagingView(&view.messaging);
    }

    // Runs rounds until DMWork equals `work` (at most `limit` rounds); true
    // when reached.
    bool StepUntil(uint16_t work, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (state.dmWork.load() == work) return true;
            if (!worker.Step()) return state.dmWork.load() == work;
        }
        return state.dmWork.load() == work;
    }
};

}  // namespace modemtest
