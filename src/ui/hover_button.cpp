#include "ui/hover_button.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "ui/resources.h"

namespace zui {

namespace {

constexpr int kNormalFrame = 0;
constexpr int kHoverFrame = 1;

}  // namespace

CHoverButton::CHoverButton(QWidget* parent) : QPushButton(parent) {
    // Moves without a pressed button are what start the hover look.
    setMouseTracking(true);
}

void CHoverButton::SetBitmap(const QPixmap& strip) {
    strip_ = strip;
    ResizeToFrame();
}

void CHoverButton::SetBitmapResource(int id) {
    SetBitmap(LoadBitmap(id));
}

bool CHoverButton::SetFrameCount(int count) {
    if (count != 2 && count != 3) return false;
    frameCount_ = count;
    ResizeToFrame();
    return true;
}

void CHoverButton::SetToolTipText(const QString& text) {
    setToolTip(text);
}

void CHoverButton::SetState(unsigned bits) {
    state_ |= bits;
    update();
}

void CHoverButton::ClearState(unsigned bits) {
    state_ = bits == kAllStates ? 0 : state_ & ~bits;
    update();
}

int CHoverButton::CurrentFrame() const {
    const int lastFrame = frameCount_ - 1;
    if (isDown()) return lastFrame;
    if (!isEnabled()) {
        // Only a three-frame strip has a current-page look.
        return (state_ & kCurrentPageState) ? std::min(2, lastFrame) : kNormalFrame;
    }
    return hovered_ ? kHoverFrame : kNormalFrame;
}

void CHoverButton::paintEvent(QPaintEvent*) {
    if (strip_.isNull() || frameSize_.isEmpty()) return;
    QPainter painter(this);
    const QRect source(CurrentFrame() * frameSize_.width(), 0, frameSize_.width(),
                       frameSize_.height());
    if (size() == frameSize_) {
        painter.drawPixmap(QPoint(0, 0), strip_, source);
    } else {
        DrawStretchedFrame(painter, source);
    }
    if (!text().isEmpty()) {
        // A worded button on a plain face; the text sinks with the press.
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.setFont(FontThatFits());
        const int sink = isDown() ? 1 : 0;
        painter.drawText(rect().translated(0, sink), Qt::AlignCenter, text());
    }
}

// The button's font, made smaller when the text would run over the face's
// rounded ends; never below a size that is still read easily.
QFont CHoverButton::FontThatFits() const {
    QFont fitted = font();
    const int room = width() - 2 * kTextMargin;
    const int needed = QFontMetrics(fitted).horizontalAdvance(text());
    if (needed <= room || room <= 0) return fitted;
    const qreal scale = static_cast<qreal>(room) / needed;
    if (fitted.pixelSize() > 0)
        fitted.setPixelSize(
            std::max(kSmallestTextPixels, static_cast<int>(fitted.pixelSize() * scale)));
    else
        fitted.setPointSizeF(std::max(kSmallestTextPoints, fitted.pointSizeF() * scale));
    return fitted;
}

// One face serves buttons of several sizes: the corners stay as drawn and
// the edges and middle stretch, so rounded corners keep their shape.
void CHoverButton::DrawStretchedFrame(QPainter& painter, const QRect& source) const {
    const int cx = std::min({kStretchCorner, source.width() / 2, width() / 2});
    const int cy = std::min({kStretchCorner, source.height() / 2, height() / 2});
    const int sx[] = {source.left(), source.left() + cx, source.right() + 1 - cx,
                      source.right() + 1};
    const int sy[] = {source.top(), source.top() + cy, source.bottom() + 1 - cy,
                      source.bottom() + 1};
    const int dx[] = {0, cx, width() - cx, width()};
    const int dy[] = {0, cy, height() - cy, height()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRect to(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            if (!from.isEmpty() && !to.isEmpty()) painter.drawPixmap(to, strip_, from);
        }
    }
}

void CHoverButton::enterEvent(QEnterEvent* event) {
    StartHover();
    QPushButton::enterEvent(event);
}

void CHoverButton::mouseMoveEvent(QMouseEvent* event) {
    StartHover();
    QPushButton::mouseMoveEvent(event);
}

void CHoverButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    QToolTip::hideText();
    update();
    QPushButton::leaveEvent(event);
}

void CHoverButton::changeEvent(QEvent* event) {
    // A disabled button sees no mouse moves: pick the hover look up again
    // from where the mouse is now.
    if (event->type() == QEvent::EnabledChange) {
        hovered_ = isEnabled() && underMouse();
        update();
    }
    QPushButton::changeEvent(event);
}

void CHoverButton::ResizeToFrame() {
    frameSize_ = strip_.isNull() ? QSize() : QSize(strip_.width() / frameCount_, strip_.height());
    if (!frameSize_.isEmpty()) resize(frameSize_);
    updateGeometry();
    update();
}

void CHoverButton::StartHover() {
    if (hovered_) return;
    hovered_ = true;
    update();
}

}  // namespace zui
