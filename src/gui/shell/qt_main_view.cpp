/*
 * Forwards every display call of the engine to `target_`, running it at once on the GUI thread and
 * otherwise handing it over through gui_thread.h. Calls that need no answer go through Post; calls
 * that need one go through Ask, which blocks the caller and counts it in waitingCallers_. The
 * status text, the info line and each button's enabled state are tracked under their own mutex, so
 * a repeat of what is already shown is dropped before it is posted, while a pending count keeps
 * anything still in flight from being skipped.
 */
#include "gui/shell/qt_main_view.h"

#include <QCoreApplication>

#include "gui/shell/gui_thread.h"

namespace app {

using platform::MessageAnswer;

QtMainView::QtMainView(modem::MainView& target, QObject* parent)
    : QObject(parent), target_(target) {}

template <typename Fn>
void QtMainView::Queue(Fn fn) {
    gui::Queue(*this, std::move(fn));
}

template <typename Fn>
void QtMainView::Post(Fn fn) {
    gui::Post(*this, std::move(fn));
}

// On the GUI thread the call runs directly and is not counted, because waiting there on its own
// event loop could never be answered. Elsewhere the counter brackets the blocking gui::Ask, so
// WaitingCallers reports the threads blocked right now.
template <typename Result, typename Fn>
Result QtMainView::Ask(Fn fn, Result fallback) {
    if (gui::OnThreadOf(*this)) return fn();
    ++waitingCallers_;
    const Result result = gui::Ask(*this, std::move(fn), fallback);
    --waitingCallers_;
    return result;
}

// The check and the increment of `pending` happen under one lock, before posting. Example: the
// label shows "A", "B" is posted (pending 1), then "A" comes again; it is not skipped, because "B"
// will replace "A" when it runs. The posted call runs the setter outside the lock and only then
// records what it left.
void QtMainView::HandOverText(TextLabel& label, const std::string& text,
                              void (modem::MainView::*set)(const std::string&)) {
    {
        std::lock_guard lock(label.mutex);
        if (label.known && label.pending == 0 && label.shown == text) return;
        ++label.pending;
    }
    Post([this, &label, text, set] {
        (target_.*set)(text);
        std::lock_guard lock(label.mutex);
        label.shown = text;
        label.known = true;
        --label.pending;
    });
}

void QtMainView::StatusText(const std::string& text) {
    HandOverText(statusText_, text, &modem::MainView::StatusText);
}

void QtMainView::InfoLine(const std::string& text) {
    HandOverText(infoLine_, text, &modem::MainView::InfoLine);
}

// A status text chosen by code changes the label in a way this view cannot name, so after it runs
// `known` is cleared and the next StatusText goes through whatever its text; its pending count
// also keeps an identical StatusText sent meanwhile from being dropped.
void QtMainView::ShowIndicator(int controlId, int code) {
    if (controlId != modem::kStatusTextIndicator) {
        Post([this, controlId, code] { target_.ShowIndicator(controlId, code); });
        return;
    }
    // A status text by code: the label's text is no longer known.
    {
        std::lock_guard lock(statusText_.mutex);
        ++statusText_.pending;
    }
    Post([this, controlId, code] {
        target_.ShowIndicator(controlId, code);
        std::lock_guard lock(statusText_.mutex);
        statusText_.known = false;
        --statusText_.pending;
    });
}

void QtMainView::ShowNotice(const std::string& text, int seconds) {
    Post([this, text, seconds] { target_.ShowNotice(text, seconds); });
}

int QtMainView::ShowModalNotice(const std::string& text, int buttons) {
    return Ask([&] { return target_.ShowModalNotice(text, buttons); }, 0);
}

void QtMainView::SetTrayIcon(int resource) {
    Post([this, resource] { target_.SetTrayIcon(resource); });
}

void QtMainView::SetTrayTip(const std::string& text) {
    Post([this, text] { target_.SetTrayTip(text); });
}

void QtMainView::DialUpLine(const std::string& text) {
    Post([this, text] { target_.DialUpLine(text); });
}

MessageAnswer QtMainView::MessageBox(const std::string& text, const std::string& title,
                                     platform::MessageIcon icon, platform::MessageButtons buttons) {
    return Ask([&] { return target_.MessageBox(text, title, icon, buttons); },
               MessageAnswer::Cancel);
}

void QtMainView::StartTimer(int timerId, uint32_t periodMs) {
    Post([this, timerId, periodMs] { target_.StartTimer(timerId, periodMs); });
}

void QtMainView::StopTimer(int timerId) {
    Post([this, timerId] { target_.StopTimer(timerId); });
}

// buttons_[controlId] creates an unknown entry on the first call for a control, so that first
// state is always handed over; after that the skip rule of HandOverText applies per control.
void QtMainView::EnableButton(int controlId, modem::Enable enable) {
    {
        std::lock_guard lock(buttonsMutex_);
        ButtonState& button = buttons_[controlId];
        if (button.known && button.pending == 0 && button.enable == enable) return;
        ++button.pending;
    }
    Post([this, controlId, enable] {
        target_.EnableButton(controlId, enable);
        std::lock_guard lock(buttonsMutex_);
        ButtonState& button = buttons_[controlId];
        button.enable = enable;
        button.known = true;
        --button.pending;
    });
}

void QtMainView::ShowControl(int controlId, modem::Visibility visibility) {
    Post([this, controlId, visibility] { target_.ShowControl(controlId, visibility); });
}

void QtMainView::ClosePanels() {
    Post([this] { target_.ClosePanels(); });
}

void QtMainView::SetTopmost(modem::Topmost topmost) {
    Post([this, topmost] { target_.SetTopmost(topmost); });
}

void QtMainView::SetProgress(int percent) {
    Post([this, percent] { target_.SetProgress(percent); });
}

void QtMainView::SetCursor(modem::Cursor cursor) {
    Post([this, cursor] { target_.SetCursor(cursor); });
}

// `codes` is filled in by the dialog on the GUI thread while the calling thread waits in Ask;
// Cancelled is the answer when the call cannot be delivered.
modem::PinDialogResult QtMainView::RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                                modem::EnteredCodes& codes) {
    return Ask([&] { return target_.RunPinDialog(mode, attemptsLeft, codes); },
               modem::PinDialogResult::Cancelled);
}

int64_t QtMainView::SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) {
    return Ask([&] { return target_.SendToMainWindow(message, wParam, lParam); }, int64_t{0});
}

void QtMainView::DispatchOnePendingMessage() {
    QCoreApplication::processEvents();
}

}  // namespace app
