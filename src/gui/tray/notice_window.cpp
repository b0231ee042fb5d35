/*
 * Implements the notice strip and its modal form on one dialog: SetUp stores the time-out, button
 * bits and text, LayOutControls places the label and buttons from the current size, and
 * StartHideTimer arms the one-shot hide. ShowNotice, ShowNoticeAt and HideNotice re-call
 * themselves on the dialog's thread through gui::HandedOver; RunModal runs directly. The dialog
 * shows without taking the focus except while RunModal waits.
 */
#include "gui/tray/notice_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <climits>

#include "gui/shell/gui_thread.h"
#include "ui/colorref.h"
#include "ui/font_mapping.h"
#include "ui/skin_label.h"

namespace app {

namespace {

// The colours of the main window's display, so that a notice reads as part
// of it: the near-black display, its cyan accent as the frame.
const QColor kDisplayColour(12, 17, 26);
const QColor kFrameColour(20, 128, 176);
const QColor kFrameHighlight(56, 200, 236, 90);
constexpr uint32_t kTextColorRef = 0xE3DFE0;

const zui::WindowsFontSpec kNoticeFont{QStringLiteral("MS Sans Serif"), -11, 600};

// Slate buttons with the accent on hover, like the main window's own.
const char* const kButtonStyle =
    "QPushButton {"
    "  color: rgb(214, 224, 242);"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "    stop:0 rgb(62, 74, 94), stop:1 rgb(43, 52, 67));"
    "  border: 1px solid rgb(16, 20, 27);"
    "  border-radius: 4px;"
    "}"
    "QPushButton:hover {"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "    stop:0 rgb(74, 90, 114), stop:1 rgb(52, 64, 82));"
    "  border-color: rgb(56, 200, 236);"
    "}"
    "QPushButton:focus { border-color: rgb(20, 128, 176); }"
    "QPushButton:pressed {"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "    stop:0 rgb(26, 32, 42), stop:1 rgb(38, 46, 60));"
    "}";

// The label of the notice: in a strip without buttons the lines sit in the
// middle of the label, with buttons at its top above them.
class NoticeLabel : public zui::CSkinLabel {
  public:
    enum class TextPlacement { Top, Middle };

    using zui::CSkinLabel::CSkinLabel;

    // Repaints only when the placement actually changes, since LayOutControls calls this on every
    // layout.
    void SetTextPlacement(TextPlacement placement) {
        if (placement == placement_) return;
        placement_ = placement;
        update();
    }

  protected:
    // Middle swaps only the vertical AlignTop bit for AlignVCenter, keeping the horizontal and
    // word-break flags; the background is filled even when there is no text.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BackgroundColour());
        if (Text().isEmpty()) return;
        int flags = TextFlags();
        if (placement_ == TextPlacement::Middle) {
            flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
        }
        painter.setFont(font());
        painter.setPen(TextColour());
        painter.drawText(rect(), flags, Text());
    }

  private:
    TextPlacement placement_ = TextPlacement::Middle;
};

// Each button is named by its numeric id and starts hidden; LayOutControls decides which are
// shown. Without autoDefault a focused button does not become the Enter default on its own.
QPushButton* NewButton(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setFont(zui::WindowsFont(kNoticeFont));
    button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    button->setAutoDefault(false);
    button->hide();
    return button;
}

}  // namespace

CUserModaless::CUserModaless(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("270"));
    // Notices must not take the focus from what the user is doing; RunModal lifts this only for
    // its exec.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(kModalWidth, kNoticeHeight);

    label_ = new NoticeLabel(this);
    label_->setObjectName(QString::number(kLabelId));
    label_->SetFontDescription(kNoticeFont);
    label_->SetColours(kDisplayColour, zui::FromColorRef(kTextColorRef));
    // Notices break their lines themselves; "&" is plain text here.
    label_->SetAlignment(zui::LabelAlignment::StoredFormat);
    label_->SetDrawFormat(zui::draw_text::kCenter | zui::draw_text::kWordBreak |
                          zui::draw_text::kNoPrefix);

    okButton_ = NewButton(this, kOkButtonId, QStringLiteral("확인"));
    noButton_ = NewButton(this, kNoButtonId, QStringLiteral("아니오"));
    connect(okButton_, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(noButton_, &QPushButton::clicked, this, [this] { done(kResultNo); });

    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &CUserModaless::OnHideTimer);
}

// The strip ends just above the window's frame: a frame at (200, 300) 340 wide gives (200, 200)
// 340×100, whose bottom row is 299.
QRect CUserModaless::NoticeAreaAbove(const QRect& mainWindowFrame) {
    return QRect(mainWindowFrame.left(), mainWindowFrame.top() - kNoticeHeight,
                 mainWindowFrame.width(), kNoticeHeight);
}

void CUserModaless::ShowNotice(QWidget* mainWindow, int seconds, const QString& text) {
    // The QPointer makes a queued re-call see null if the window is destroyed before it runs, so
    // the notice then keeps its last place instead of reading a destroyed window.
    QPointer<QWidget> window(mainWindow);
    if (gui::HandedOver(*this,
                        [this, window, seconds, text] { ShowNotice(window, seconds, text); }))
        return;
    // Without a main window the notice keeps its last place.
    const QRect area =
        mainWindow != nullptr ? NoticeAreaAbove(mainWindow->frameGeometry()) : geometry();
    ShowNoticeAt(area, seconds, text);
}

void CUserModaless::ShowNoticeAt(const QRect& area, int seconds, const QString& text) {
    if (gui::HandedOver(*this, [this, area, seconds, text] { ShowNoticeAt(area, seconds, text); }))
        return;
    SetUp(seconds, kNoButtons, text);
    if (area.isValid()) setGeometry(area);
    show();
    StartHideTimer();
}

void CUserModaless::HideNotice() {
    if (gui::HandedOver(*this, [this] { HideNotice(); })) return;
    hide();
}

// Over a main window frame at (100, 100) 340×200, its centre (269, 199) minus the form's centre
// (169, 74) moves the 340×150 form to (100, 125). Without a main window the primary screen's free
// area is used; with neither the form stays put.
int CUserModaless::RunModal(QWidget* mainWindow, const QString& text, int buttons) {
    SetUp(kNoTimeout, buttons, text);
    resize(kModalWidth, kModalHeight);
    QRect over;
    if (mainWindow != nullptr) {
        over = mainWindow->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    }
    if (over.isValid()) move(over.center() - rect().center());
    // A hide timer left from an earlier notice would otherwise hide the form while it waits for
    // the answer.
    hideTimer_.stop();
    // The answer must be given here, so this form takes the focus.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    const int result = exec();
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    return result == kResultOk ? kResultOk : kResultNo;
}

// Escape and closing end with kResultNo instead of QDialog's own rejected code.
void CUserModaless::reject() {
    done(kResultNo);
}

void CUserModaless::SetUp(int seconds, int buttons, const QString& text) {
    // Any negative count means no time-out: -5 is stored as -1.
    timeoutSeconds_ = seconds < 0 ? kNoTimeout : seconds;
    buttons_ = buttons;
    text_ = text;
    label_->SetText(text);
    LayOutControls();
}

void CUserModaless::StartHideTimer() {
    // A time-out left from an earlier notice must not hide this one.
    hideTimer_.stop();
    if (timeoutSeconds_ == kNoTimeout) return;
    // Computed in 64 bits and clamped: 3,000,000 seconds would be 3,000,000,000 ms, beyond int, so
    // the timer runs for INT_MAX ms instead.
    const qint64 milliseconds = static_cast<qint64>(timeoutSeconds_) * 1000;
    hideTimer_.start(static_cast<int>(std::min<qint64>(milliseconds, INT_MAX)));
}

void CUserModaless::OnHideTimer() {
    hideTimer_.stop();
    hide();
}

// In the 340×150 modal form the label spans (1, 10) 338×139 and the buttons start at y 70, on top
// of the label, which is why the text moves to the label's top with buttons. Two buttons sit at x
// 85 and 175, 10 px apart around the middle 170; a single one at x 130 is centred on it.
void CUserModaless::LayOutControls() {
    const int w = width();
    const int h = height();
    // One pixel is left free at the sides and the bottom for the frame.
    label_->setGeometry(1, kTopMargin, std::max(0, w - 2), std::max(0, h - kTopMargin - 1));

    // label_ is only ever created as a NoticeLabel in the constructor, so the downcast matches it.
    static_cast<NoticeLabel*>(label_)->SetTextPlacement((buttons_ & (kOkButton | kOkNoButtons)) == 0
                                                            ? NoticeLabel::TextPlacement::Middle
                                                            : NoticeLabel::TextPlacement::Top);

    const int middle = w / 2;
    const int buttonTop = h - kButtonRise;
    if (buttons_ & kOkNoButtons) {
        okButton_->setGeometry(middle - 85, buttonTop, kButtonWidth, kButtonHeight);
        noButton_->setGeometry(middle + 5, buttonTop, kButtonWidth, kButtonHeight);
        okButton_->show();
        noButton_->show();
        okButton_->setDefault(true);
    } else if (buttons_ & kOkButton) {
        okButton_->setGeometry(middle - 40, buttonTop, kButtonWidth, kButtonHeight);
        okButton_->show();
        noButton_->hide();
        okButton_->setDefault(true);
    } else {
        okButton_->hide();
        noButton_->hide();
    }
}

void CUserModaless::showEvent(QShowEvent* event) {
    LayOutControls();
    QDialog::showEvent(event);
}

// Hiding by any path ends a pending time-out, so a later show is not cut short by it.
void CUserModaless::hideEvent(QHideEvent* event) {
    hideTimer_.stop();
    QDialog::hideEvent(event);
}

void CUserModaless::resizeEvent(QResizeEvent* event) {
    LayOutControls();
    QDialog::resizeEvent(event);
}

void CUserModaless::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kDisplayColour);
    painter.setPen(kFrameColour);
    // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the widget;
    // the label's one-pixel inset keeps them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // A faint glow along the top edge, as on the main window's display.
    painter.setPen(kFrameHighlight);
    painter.drawLine(1, 1, width() - 2, 1);
}

}  // namespace app
