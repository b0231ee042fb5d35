// The engine's view of the main window, safe from any thread.
//
// The engine's threads (command worker, later the dial-up and device-presence
// threads) call the main window's display operations whenever they like. A
// Qt widget may only be touched on the GUI thread, so every call made on
// another thread is handed to it: queued where the caller needs no answer
// (texts, indicators, notices, tray icon, timers, buttons, panels, progress,
// cursor, posted messages), blocking where it does (message boxes, the
// modal notice, the PIN dialog, sent messages). On the GUI thread itself a call runs at once.
//
// A blocking call waits for the GUI thread; the GUI thread in turn never
// waits for the worker without handling events (the hand-over and the stop
// of the worker call DispatchOnePendingMessage in their loops), so a worker
// that waits for a box while the GUI thread waits for the worker is served.
// The crossing itself is gui_thread.h, shared by every Qt object that the
// engine's threads call.
//
// The status text, the info line and the buttons' enabled states are handed
// over only when they change: the engine repeats them on every poll, and a
// poll that changes nothing should not wake the GUI thread. (After its
// initialisation the window changes the buttons the engine drives only
// through this view, so what the view handed over is what they show.)
#pragma once

#include <QObject>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "modem/main_view.h"
#include "platform/message_box.h"

namespace app {

class QtMainView : public QObject, public modem::MainView, public platform::MessageBoxService {
    Q_OBJECT
  public:
    // `target` does the work; it is called on the thread this object lives
    // on (the GUI thread) only.
    explicit QtMainView(modem::MainView& target, QObject* parent = nullptr);

    void StatusText(const std::string& text) override;
    void InfoLine(const std::string& text) override;
    void ShowIndicator(int controlId, int code) override;
    void ShowNotice(const std::string& text, int seconds) override;
    int ShowModalNotice(const std::string& text, int buttons) override;
    void SetTrayIcon(int resource) override;
    void SetTrayTip(const std::string& text) override;
    void DialUpLine(const std::string& text) override;
    platform::MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                       platform::MessageIcon icon,
                                       platform::MessageButtons buttons) override;
    void StartTimer(int timerId, uint32_t periodMs) override;
    void StopTimer(int timerId) override;
    void EnableButton(int controlId, modem::Enable enable) override;
    void ShowControl(int controlId, modem::Visibility visibility) override;
    void ClosePanels() override;
    void SetTopmost(modem::Topmost topmost) override;
    void SetProgress(int percent) override;
    void SetCursor(modem::Cursor cursor) override;
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes) override;
    int64_t SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) override;
    // Handles the GUI thread's pending events once.
    void DispatchOnePendingMessage() override;

    // The engine's own boxes (the port search reports an unreadable device
    // list) take the same way as MessageBox.
    platform::MessageAnswer Show(const std::string& text, const std::string& title,
                                 platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override {
        return MessageBox(text, title, icon, buttons);
    }

    // Threads waiting right now for the GUI thread to answer a call.
    int WaitingCallers() const { return waitingCallers_.load(); }

  private:
    // The crossing of gui_thread.h, counting the waiting callers.
    // Always handled later by the GUI thread's event loop (posted messages).
    template <typename Fn>
    void Queue(Fn fn);
    // At once on the GUI thread, queued from any other.
    template <typename Fn>
    void Post(Fn fn);
    // `fallback` is the answer when the call can no longer be delivered (the
    // view is being destroyed).
    template <typename Result, typename Fn>
    Result Ask(Fn fn, Result fallback);

    // A text label as the handed-over calls leave it. A text is skipped only
    // when it is what the label shows and no call that may change the label
    // is still on its way (those run in order on the GUI thread, and the
    // last of them records what it left).
    struct TextLabel {
        std::mutex mutex;
        std::string shown;
        bool known = false;
        int pending = 0;
    };
    // Hands `text` over to `set` unless the label already shows it.
    void HandOverText(TextLabel& label, const std::string& text,
                      void (modem::MainView::*set)(const std::string&));

    // The same for a button's enabled state.
    struct ButtonState {
        modem::Enable enable = modem::Enable::On;
        bool known = false;
        int pending = 0;
    };

    modem::MainView& target_;
    std::atomic<int> waitingCallers_{0};
    TextLabel statusText_;
    TextLabel infoLine_;
    std::mutex buttonsMutex_;
    std::map<int, ButtonState> buttons_;
};

}  // namespace app
