// Window shapes taken from skin bitmaps: the region of a bitmap with its key
// colour cut away (or kept), and the helper that gives a window that shape
// and the bitmap as its background.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/skin_region_runs.h"

namespace zui {

// Gathers run rectangles and turns them into a region a batch at a time, so
// a large skin never hands one huge rectangle list to the region code.
class RegionRectBatch {
  public:
    static constexpr int kCapacity = 2000;

    RegionRectBatch();

    void Add(const RunRect& run);
    bool IsFull() const { return static_cast<int>(rects_.size()) >= kCapacity; }
    bool IsEmpty() const { return rects_.empty(); }
    int Count() const { return static_cast<int>(rects_.size()); }
    // Bounding rectangle of the rectangles gathered since the last take.
    QRect Bounds() const { return bounds_; }

    // The region of the gathered rectangles; the batch starts again empty.
    QRegion TakeRegion();

  private:
    std::vector<QRect> rects_;
    QRect bounds_;
};

// Unites the runs into one region, kCapacity rectangles per step; none when
// there are no runs.
std::optional<QRegion> RegionFromRuns(const std::vector<RunRect>& runs);

// The shape of `bitmap` for `keyColour` (0x00RRGGBB) and `mode`; none for a
// null bitmap or when no pixel belongs to the shape.
std::optional<QRegion> RegionFromBitmap(const QImage& bitmap, uint32_t keyColour, RegionMode mode);

enum class SkinSize { KeepWindowSize, ResizeToBitmap };

// Gives `window` the shape of `bitmap` as its mask and paints the bitmap
// under everything the window draws, for as long as the window lives.
// Returns the shape; without one the window keeps its rectangle.
std::optional<QRegion> ApplySkin(QWidget& window, const QPixmap& bitmap, uint32_t keyColour,
                                 RegionMode mode, SkinSize size = SkinSize::ResizeToBitmap);

}  // namespace zui
