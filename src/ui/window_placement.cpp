/*
 * Picks a spot for a window next to an occupied rectangle. Eight candidates are tried: four beside
 * it and four at the work area's corners. Each is pulled into the work area, and the one whose
 * rectangle there overlaps the occupied one least is kept. On a tie the earlier candidate wins,
 * because only a strictly smaller overlap replaces it.
 */
#include "ui/window_placement.h"

#include <algorithm>
#include <array>

namespace zui {

namespace {

// Moves `at` so that a window of `size` lies inside `available`; a window
// larger than the area keeps its top-left edge in it.
QPoint Clamp(QPoint at, const QSize& size, const QRect& available) {
    // QRect's right and bottom are inclusive, hence the +1; for example, an area 0..1919 wide and
    // a 400-wide window give maxX 1520. A window wider than the area makes maxX fall back to left,
    // so the clamp's upper bound never drops below its lower one.
    const int maxX = std::max(available.left(), available.right() + 1 - size.width());
    const int maxY = std::max(available.top(), available.bottom() + 1 - size.height());
    return {std::clamp(at.x(), available.left(), maxX), std::clamp(at.y(), available.top(), maxY)};
}

qint64 Overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

}  // namespace

QPoint PlaceBeside(const QRect& occupied, const QSize& size, const QRect& available, int gap) {
    const std::array<QPoint, 8> candidates = {
        QPoint(occupied.right() + 1 + gap, occupied.top()),
        QPoint(occupied.left() - gap - size.width(), occupied.top()),
        QPoint(occupied.left(), occupied.bottom() + 1 + gap),
        QPoint(occupied.left(), occupied.top() - gap - size.height()),
        available.topLeft(),
        QPoint(available.right() + 1 - size.width(), available.top()),
        QPoint(available.left(), available.bottom() + 1 - size.height()),
        QPoint(available.right() + 1 - size.width(), available.bottom() + 1 - size.height()),
    };
    QPoint best = Clamp(candidates.front(), size, available);
    qint64 bestOverlap = Overlap(QRect(best, size), occupied);
    for (const QPoint& candidate : candidates) {
        const QPoint at = Clamp(candidate, size, available);
        const qint64 overlap = Overlap(QRect(at, size), occupied);
        if (overlap < bestOverlap) {
            best = at;
            bestOverlap = overlap;
        }
    }
    return best;
}

}  // namespace zui
