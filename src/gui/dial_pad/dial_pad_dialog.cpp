/*
 * Shows the dial pad as a frameless, skinned tool window and turns its button clicks, "*" mouse
 * holds and typed characters into calls on pad_. pad_ is given the session's indicators, state and
 * a way to post work to the worker. Keys come from one table, and each becomes a picture button
 * when its bitmap loads or a plain text button otherwise. The "*" key gets no click handler: an
 * event filter and a repeating timer report its press, hold, cancel and release. The worker holds
 * a pointer to pad_ from the end of the constructor until the destructor detaches it.
 */
#include "gui/dial_pad/dial_pad_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "gui/main_window/main_window.h"
#include "modem/key_packets.h"
#include "ui/hover_button.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_region.h"

namespace app {

namespace {

using namespace modem::keypad;

// The desktop must reach this far beyond the main window for the pad to go
// on its right.
constexpr int kRoomOnTheRight = 200;
// The close picture is shared with the settings panel; the main window's
// own close button stands in where that one is drawn wider than the pad's
// corner leaves room for.
constexpr int kCloseBitmap = 248;
constexpr int kCloseStandIn = 150;
constexpr QPoint kClosePlace{150, 10};
// A held "*" counts as pressed only when let go within this area of the
// key's origin.
constexpr QRect kStarReleaseArea{0, 0, 30, 18};

const QColor kRingLabelBackground(9, 12, 18);
const QColor kRingLabelText(122, 136, 160);

// One key of the pad. id is the control's object name, key the code handed to pad_, place the
// top-left corner in pixels, tip the tooltip or null for none, and face the text shown when the
// bitmap cannot be loaded.
struct PadKey {
    int id;
    uint8_t key;
    QPoint place;
    int bitmap;
    const char* tip;
    const char* face;
};

constexpr PadKey kKeys[] = {
    {CDialPadDlg::kSend, kKeySend, {20, 40}, 158, "Send", "SEND"},
    {CDialPadDlg::kEnd, kKeyEnd, {107, 40}, 172, "End", "END"},
    {CDialPadDlg::kClear, kKeyClear, {76, 40}, 171, "Clear", "C"},
    {CDialPadDlg::kKey1, 0x31, {20, 105}, 161, nullptr, "1"},
    {CDialPadDlg::kKey2, 0x32, {68, 105}, 162, nullptr, "2"},
    {CDialPadDlg::kKey3, 0x33, {115, 105}, 163, nullptr, "3"},
    {CDialPadDlg::kKey4, 0x34, {20, 130}, 164, nullptr, "4"},
    {CDialPadDlg::kKey5, 0x35, {68, 130}, 165, nullptr, "5"},
    {CDialPadDlg::kKey6, 0x36, {115, 130}, 166, nullptr, "6"},
    {CDialPadDlg::kKey7, 0x37, {20, 155}, 167, nullptr, "7"},
    {CDialPadDlg::kKey8, 0x38, {68, 155}, 168, nullptr, "8"},
    {CDialPadDlg::kKey9, 0x39, {115, 155}, 169, nullptr, "9"},
    {CDialPadDlg::kKeyStar, kKeyStar, {20, 180}, 170, nullptr, "*"},
    {CDialPadDlg::kKey0, 0x30, {68, 180}, 160, nullptr, "0"},
    {CDialPadDlg::kKeyHash, kKeyHash, {115, 180}, 159, nullptr, "#"},
};

// Needs both a resource entry and a non-null pixmap; failing either sends MakeButton to the text
// fallback.
bool Loadable(int bitmap) {
    return zui::FindBitmap(bitmap) != nullptr && !zui::LoadBitmap(bitmap).isNull();
}

// A button bitmap holds kButtonFrameCount frames side by side, so one key is the strip's width
// divided by that count; a 160-pixel strip of 4 frames gives a key 40 wide. With no entry, the
// generic dial key size is used.
QSize FallbackSize(int bitmap) {
    if (const zui::BitmapEntry* entry = zui::FindBitmap(bitmap))
        return {entry->width / zui::kButtonFrameCount, entry->height};
    return {zui::kDialKeyWidth, zui::kDialKeyHeight};
}

}  // namespace

// QRect::right() is the last pixel inside, so right() + 1 is the first column past the main
// window. With the main window at 100..699 and the desktop ending at 1919, the room is 1220 ≥ 200
// and the pad goes at x 700. With the desktop ending at 799, the room is 100, so the pad's right
// edge meets the main window's left. Tops are aligned.
QPoint DialPadPlace(const QRect& mainFrame, const QRect& desktop) {
    const int x = desktop.right() - mainFrame.right() >= kRoomOnTheRight
                      ? mainFrame.right() + 1
                      : mainFrame.left() - zui::kDialPadWidth;
    return {x, mainFrame.top()};
}

CDialPadDlg::CDialPadDlg(CCorbelDlg& main, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool),
      main_(main),
      pad_(calls::PadEnvironment{
          main.Session().Indicators(), main.Session().State(), [&main](uint16_t work) {
              // Work from the pad goes to the head of the worker's queue, ahead of what is already
              // waiting; main is captured by reference.
              return main.Session().Worker().PostDmWork(work, modem::QueueEnd::Head);
          }}) {
    setObjectName(QString::number(kDialogId));
    setFixedSize(zui::kDialPadWidth, zui::kDialPadHeight);
    const QPixmap skin = zui::LoadBitmap(kSkinBitmap);
    // Without the skin bitmap the window stays a plain rectangle of the fixed size.
    if (!skin.isNull())
        zui::ApplySkin(*this, skin, zui::kDialPadSkinKey, zui::RegionMode::KeyColourTransparent,
                       zui::SkinSize::KeepWindowSize);
    starTimer_ = new QTimer(this);
    starTimer_->setObjectName(QStringLiteral("timer%1").arg(kStarTimerId));
    starTimer_->setInterval(static_cast<int>(calls::kStarTickMs));
    connect(starTimer_, &QTimer::timeout, this, &CDialPadDlg::OnStarTick);
    CreateControls();
    // A window of its own only now: its keys are the new worker's.
    pad_.ResetPad(calls::ResetMode::ClearQuietly);
    clear_->setFocus();
    main_.Session().Worker().AttachDialPadView(&pad_);
    // The pad stays hidden until ShowBeside().
    hide();
}

CDialPadDlg::~CDialPadDlg() {
    // Detached before Closed(), so the worker stops reaching pad_ before pad_ is closed and
    // destroyed.
    main_.Session().Worker().AttachDialPadView(nullptr);
    pad_.Closed();
}

QPushButton* CDialPadDlg::MakeButton(int id, int bitmap, const char* tip, const QString& face,
                                     QPoint at, QSize fallbackSize) {
    QPushButton* button = nullptr;
    if (Loadable(bitmap)) {
        auto* hover = new zui::CHoverButton(this);
        hover->SetBitmapResource(bitmap);
        if (tip) hover->SetToolTipText(QString::fromUtf8(tip));
        hover->move(at);
        button = hover;
    } else {
        // No picture: the key's face is its text.
        button = new QPushButton(face, this);
        if (tip) button->setToolTip(QString::fromUtf8(tip));
        button->setGeometry(QRect(at, fallbackSize));
    }
    button->setObjectName(QString::number(id));
    // Without auto-default, Enter is not turned into a click of whichever key has focus; it
    // reaches keyPressEvent instead.
    button->setAutoDefault(false);
    return button;
}

void CDialPadDlg::CreateControls() {
    for (const PadKey& pad : kKeys) {
        QPushButton* button =
            MakeButton(pad.id, pad.bitmap, pad.tip, QString::fromUtf8(pad.face), pad.place,
                       FallbackSize(pad.bitmap));
        // Here kKeyStar is the class's control id, which hides the keypad code of the same name.
        // The star gets no clicked connection: eventFilter drives it.
        if (pad.id == kKeyStar) {
            // Works on press and release: held, it becomes "+".
            star_ = button;
            star_->installEventFilter(this);
            continue;
        }
        if (pad.id == kClear) clear_ = button;
        const uint8_t key = pad.key;
        // The key code is copied into the lambda, so each button sends its own code.
        connect(button, &QPushButton::clicked, this,
                [this, key] { pad_.KeyPress(key, calls::KeySource::Button); });
    }

    int closeBitmap = kCloseBitmap;
    if (!Loadable(kCloseBitmap) ||
        kClosePlace.x() + FallbackSize(kCloseBitmap).width() > zui::kDialPadWidth)
        closeBitmap = kCloseStandIn;
    QPushButton* close = MakeButton(kClose, closeBitmap, "프로그램 종료", QStringLiteral("x"),
                                    kClosePlace, {14, 14});
    connect(close, &QPushButton::clicked, this, &CDialPadDlg::OnClose);

    // The ring volume is not changed from the pad: both buttons stay off.
    MakeButton(kRingDown, 173, "- Ring", QStringLiteral("-"), {45, 222}, FallbackSize(173))
        ->setEnabled(false);
    MakeButton(kRingUp, 174, "+ Ring", QStringLiteral("+"), {145, 222}, FallbackSize(174))
        ->setEnabled(false);
    auto* level = new zui::CSkinLabel(this);
    level->setObjectName(QString::number(kRingLevel));
    level->setGeometry(56, 222, 88, 10);
    level->SetColours(kRingLabelBackground, kRingLabelText);
}

// The place is worked out on every show, so it follows the main window's current frame.
void CDialPadDlg::ShowBeside(const QRect& mainFrame, const QRect& desktop) {
    move(DialPadPlace(mainFrame, desktop));
    show();
    raise();
}

// Unlike HidePad(), this also notifies the main window.
void CDialPadDlg::OnClose() {
    HidePad();
    main_.DialPadClosed();
}

void CDialPadDlg::HidePad() {
    // The held "*" and its timer end before pad_ hears of the close.
    CancelStar();
    pad_.Closed();
    hide();
}

// Escape and other rejects hide and notify like the close button rather than only hiding through
// QDialog.
void CDialPadDlg::reject() {
    OnClose();
}

void CDialPadDlg::keyPressEvent(QKeyEvent* event) {
    const calls::Shift shift =
        event->modifiers().testFlag(Qt::ShiftModifier) ? calls::Shift::Held : calls::Shift::Up;
    char c = 0;
    if (event->key() == Qt::Key_Backspace) {
        c = calls::kBackspace;
    } else if (const QString text = event->text(); text.size() == 1 && text[0].unicode() < 0x80) {
        c = static_cast<char>(text[0].unicode());
    }
    if (c != 0 && pad_.OnCharacter(c, shift) == calls::KeyboardOutcome::Taken) {
        event->accept();
        return;
    }
    // Keys the pad declines go to QDialog's own handling.
    QDialog::keyPressEvent(event);
}

bool CDialPadDlg::eventFilter(QObject* watched, QEvent* event) {
    // Every path returns the base result, so the star button still gets its events and draws
    // itself pressed and released.
    if (watched != star_) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                star_->isEnabled()) {
                pad_.StarPressed();
                starTimer_->start();
            }
            break;
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) &&
                !kStarReleaseArea.contains(move->position().toPoint()))
                CancelStar();
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* release = static_cast<QMouseEvent*>(event);
            // Only the left button ends the press; the release reports whether it happened inside
            // the area.
            if (release->button() != Qt::LeftButton) break;
            starTimer_->stop();
            pad_.StarReleased(kStarReleaseArea.contains(release->position().toPoint())
                                  ? calls::WithinKey::Yes
                                  : calls::WithinKey::No);
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void CDialPadDlg::OnStarTick() {
    // pad_ decides when the ticks end, so the timer can stop while the key is still held.
    if (pad_.StarTick() == calls::StarTimer::Stop) starTimer_->stop();
}

void CDialPadDlg::CancelStar() {
    starTimer_->stop();
    pad_.StarCancelled();
}

void CDialPadDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Another window took the input during a press: the press is given up.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && pad_.StarHeld())
        CancelStar();
}

void CDialPadDlg::hideEvent(QHideEvent* event) {
    // Also covers hides that bypass HidePad(), such as the one at the end of the constructor.
    CancelStar();
    QDialog::hideEvent(event);
}

}  // namespace app
