#include "ui/skin_progress_bar.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>

namespace zui {

namespace {

const QColor kDefaultBase(0, 102, 204);
constexpr int kFrameWidth = 1;
// The marquee block is this fraction of the bar's width.
constexpr int kMarqueeBlockDivisor = 4;

}  // namespace

CSkinProgressBar::CSkinProgressBar(QWidget* parent) : QProgressBar(parent) {
    // Hidden because paintEvent never draws any text.
    setTextVisible(false);
    shades_ = ComputeProgressShades(kDefaultBase);
}

void CSkinProgressBar::SetBaseColour(const QColor& base) {
    shades_ = ComputeProgressShades(base);
    update();
}

void CSkinProgressBar::SetMarquee(MarqueeMode mode) {
    if (mode == MarqueeMode::On) {
        // Calling this while the marquee already runs neither restarts the timer nor resets the
        // phase.
        if (!marqueeTimer_.isActive()) marqueeTimer_.start(kMarqueeIntervalMs, this);
    } else {
        marqueeTimer_.stop();
        // Turning the marquee off returns the phase to 0, so the next start begins with the block
        // off the left edge.
        marqueePhase_ = 0;
    }
    update();
}

void CSkinProgressBar::AdvanceMarquee() {
    marqueePhase_ = (marqueePhase_ + 1) % kMarqueePhases;
    update();
}

void CSkinProgressBar::timerEvent(QTimerEvent* event) {
    if (event->timerId() == marqueeTimer_.timerId()) {
        AdvanceMarquee();
        return;
    }
    // Timers other than the marquee timer go to the base class.
    QProgressBar::timerEvent(event);
}

void CSkinProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    painter.fillRect(outer, palette().color(QPalette::Base));
    painter.setPen(shades_.darker[1]);
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    // The 1-pixel frame is excluded, so the bar never paints over it.
    const QRect inside = outer.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
    const QRect filled = FilledRect(inside);
    if (!filled.isEmpty()) PaintBar(painter, filled);
}

QRect CSkinProgressBar::FilledRect(const QRect& inside) const {
    if (inside.isEmpty()) return QRect();
    if (IsMarqueeRunning()) {
        // The block enters from off the left edge and leaves off the right. With an inside width
        // of 200, the block is 50 and the travel is 250. Phase 0 puts the block at -50, which
        // clips to empty. Phase 10 puts it at +75. Phase 19 puts it at +187, which clips to 13
        // pixels wide.
        const int block = std::max(1, inside.width() / kMarqueeBlockDivisor);
        const int travel = inside.width() + block;
        const int left = inside.left() - block + travel * marqueePhase_ / kMarqueePhases;
        return QRect(left, inside.top(), block, inside.height()).intersected(inside);
    }
    // 64-bit arithmetic keeps maximum - minimum from overflowing an int. When the range is empty
    // or inverted, nothing is filled.
    const qint64 span = static_cast<qint64>(maximum()) - minimum();
    if (span <= 0) return QRect();
    const qint64 done = std::clamp<qint64>(static_cast<qint64>(value()) - minimum(), 0, span);
    // The value is clamped into the range first. With range 0..100, value 37 and an inside width
    // of 200, the filled width is 74.
    const int width = static_cast<int>(inside.width() * done / span);
    return QRect(inside.left(), inside.top(), width, inside.height());
}

void CSkinProgressBar::PaintBar(QPainter& painter, const QRect& bar) const {
    // A rounded look: the lightest shade along the top, fading to the base,
    // then the darker shades along the bottom.
    painter.fillRect(bar, shades_.base);
    const QColor topDown[] = {shades_.lighter[2], shades_.lighter[1], shades_.lighter[0]};
    int row = bar.top();
    for (const QColor& shade : topDown) {
        // A bar shorter than three rows gets only as many highlight rows as fit.
        if (row > bar.bottom()) return;
        painter.setPen(shade);
        painter.drawLine(bar.left(), row, bar.right(), row);
        ++row;
    }
    const QColor bottomUp[] = {shades_.darker[1], shades_.darker[0]};
    row = bar.bottom();
    for (const QColor& shade : bottomUp) {
        // The darker rows never reach the three top rows. A 4-row bar gets one darker row and a
        // 5-row bar gets both.
        if (row < bar.top() + 3) return;
        painter.setPen(shade);
        painter.drawLine(bar.left(), row, bar.right(), row);
        --row;
    }
}

}  // namespace zui
