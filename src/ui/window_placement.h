// Where to put a second top-level window so that it is seen beside the one
// the user looks at, not under it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zui {

// The top-left corner for a window of `size` within `available` (the
// screen's work area) that covers as little of `occupied` as it can: beside
// it on the right, the left, below or above when one of those fits (in that
// order, keeping `gap` pixels between the two), else the corner of the work
// area that covers it least. Never outside `available` where the window
// fits in it.
QPoint PlaceBeside(const QRect& occupied, const QSize& size, const QRect& available, int gap = 8);

}  // namespace zui
