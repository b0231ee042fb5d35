// The display operations of the main window: indicators, texts, notices,
// buttons, progress, cursor and the modal boxes asked for by the engine.
#include <QApplication>
#include <QLabel>
#include <algorithm>

#include "gui/main_window/main_window.h"
#include "gui/tray/notice_window.h"
#include "gui/tray/system_tray.h"
#include "log/debug_log.h"
#include "status/indicator_codes.h"
#include "ui/hover_button.h"
#include "ui/skin_label.h"
#include "ui/skin_progress_bar.h"

namespace app {

// The one place that draws an indicator or sets the status text by code.
// IndicatorView in front of it decides whether a code gets here at all.
//
// Every setter here leaves a widget alone when it already shows the value:
// setting a pixmap, a flag or a state again costs a relayout or a repaint
// (and for the window flags a hide and show) even when nothing changes.
void CCorbelDlg::ShowIndicator(int control, int code) {
    const IndicatorDisplay display = IndicatorFor(control, code);
    switch (display.kind) {
        case IndicatorDisplay::Kind::Nothing:
            return;
        case IndicatorDisplay::Kind::StatusText: {
            const QString text =
                display.networkName
                    ? QString::fromStdString(session_->State().Records().providerName)
                    : QString::fromStdString(display.text);
            SetStatusText(text);
            return;
        }
        case IndicatorDisplay::Kind::Picture:
            break;
    }
    QLabel* picture = controls_.Picture(control);
    if (!picture) return;
    if (display.bitmap != 0 && PictureBitmap(*picture) != display.bitmap)
        SetPictureBitmap(*picture, display.bitmap);
    if (display.visibility != IndicatorVisibility::Keep)
        SetShown(*picture, display.visibility == IndicatorVisibility::Shown);
}

void CCorbelDlg::SetStatusText(const QString& text) {
    controls_.Label(ctl::kStatusText)->SetText(text);
}

void CCorbelDlg::SetInfoLineText(const QString& text) {
    controls_.Label(ctl::kInfoLine)->SetText(text);
}

QString CCorbelDlg::InfoLineText() const {
    return controls_.Label(ctl::kInfoLine)->Text();
}

QString CCorbelDlg::DialUpLineText() const {
    return controls_.Label(ctl::kDialUpLine)->Text();
}

QString CCorbelDlg::StatusTextShown() const {
    return controls_.Label(ctl::kStatusText)->Text();
}

void CCorbelDlg::ShowNotice(const QString& text, int seconds) {
    if (!notice_ || destroying_) return;
    notice_->ShowNotice(this, seconds, text);
}

int CCorbelDlg::RunModalNotice(const QString& text, int buttons) {
    if (destroying_) return 0;
    CUserModaless notice(this);
    return notice.RunModal(this, text, buttons);
}

void CCorbelDlg::SetTrayIcon(int resource) {
    if (tray_ && !destroying_ && tray_->IconResource() != resource) tray_->SetIcon(resource);
}

void CCorbelDlg::SetTrayTip(const QString& text) {
    if (tray_ && !destroying_) tray_->SetTooltipText(text);
}

void CCorbelDlg::SetDialUpLine(const QString& text) {
    if (destroying_) return;
    controls_.Label(ctl::kDialUpLine)->SetText(text);
}

void CCorbelDlg::EnableButton(int controlId, bool enable) {
    zui::CHoverButton* button = controls_.Button(controlId);
    // The button's own state, whatever its parent's.
    if (button && button->testAttribute(Qt::WA_ForceDisabled) == enable) button->setEnabled(enable);
    if (controlId == ctl::kSettings) PanelButtonsFollowSettings(enable);
}

void CCorbelDlg::ShowControl(int controlId, bool show) {
    if (QWidget* control = controls_.Control(controlId)) SetShown(*control, show);
}

void CCorbelDlg::SetTopmost(bool topmost) {
    if (destroying_ || windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // Changing a flag hides the window; a shown window stays shown.
    if (visible) show();
}

void CCorbelDlg::SetProgress(int percent) {
    const int value = std::clamp(percent, 0, 100);
    if (controls_.progressBar->value() != value) controls_.progressBar->setValue(value);
}

void CCorbelDlg::SetWaitCursor(bool wait) {
    if (wait) {
        if (waitCursorDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (waitCursorDepth_ == 0) return;
    if (--waitCursorDepth_ == 0) QApplication::restoreOverrideCursor();
}

modem::PinDialogResult CCorbelDlg::RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                                modem::EnteredCodes& codes) {
    if (!pinDialog_ || destroying_) return modem::PinDialogResult::Cancelled;
    return pinDialog_(this, mode, attemptsLeft, codes);
}

}  // namespace app
