#include "ui/skin_region.h"

#include <QEvent>
#include <QPainter>

namespace zui {

namespace {

QImage ThirtyTwoBitCopy(const QImage& bitmap) {
    // ARGB32 keeps the colour bytes of a translucent pixel as they are;
    // a premultiplied copy would change them and miss the key colour.
    if (bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32) {
        return bitmap;
    }
    return bitmap.convertToFormat(QImage::Format_ARGB32);
}

// Paints the skin bitmap before the window paints itself. An event filter
// rather than a palette brush, because a palette would also reach child
// widgets and pop-ups, which would tile the skin from their own corner.
class SkinBackground : public QObject {
  public:
    SkinBackground(QWidget& window, const QPixmap& bitmap)
        : QObject(&window), window_(window), bitmap_(bitmap) {
        setObjectName(QStringLiteral("zui_skin_background"));
        window_.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            QPainter painter(&window_);
            painter.drawPixmap(0, 0, bitmap_);
        }
        return false;
    }

  private:
    QWidget& window_;
    QPixmap bitmap_;
};

// Rectangles that share a top and a height form a band. A band directly
// below one with the same runs is merged into it: that is the form regions
// keep themselves in, so a plain skin becomes a handful of rectangles rather
// than one per pixel row, and equal shapes compare equal.
std::vector<QRect> CoalesceBands(const std::vector<QRect>& rects) {
    std::vector<QRect> bands;
    bands.reserve(rects.size());
    size_t previousStart = 0;
    size_t previousCount = 0;
    for (size_t start = 0; start < rects.size();) {
        size_t end = start;
        while (end < rects.size() && rects[end].top() == rects[start].top() &&
               rects[end].height() == rects[start].height()) {
            ++end;
        }
        const size_t count = end - start;
        bool merged =
            previousCount == count && bands[previousStart].bottom() + 1 == rects[start].top();
        for (size_t k = 0; merged && k < count; ++k) {
            const QRect& above = bands[previousStart + k];
            merged = above.left() == rects[start + k].left() &&
                     above.right() == rects[start + k].right();
        }
        if (merged) {
            for (size_t k = 0; k < count; ++k) {
                bands[previousStart + k].setBottom(rects[start + k].bottom());
            }
        } else {
            previousStart = bands.size();
            previousCount = count;
            bands.insert(bands.end(), rects.begin() + start, rects.begin() + end);
        }
        start = end;
    }
    return bands;
}

}  // namespace

RegionRectBatch::RegionRectBatch() {
    rects_.reserve(kCapacity);
}

void RegionRectBatch::Add(const RunRect& run) {
    const QRect rect(run.left, run.top, run.width, run.height);
    rects_.push_back(rect);
    bounds_ = bounds_.isNull() ? rect : bounds_.united(rect);
}

QRegion RegionRectBatch::TakeRegion() {
    QRegion region;
    if (!rects_.empty()) {
        const std::vector<QRect> bands = CoalesceBands(rects_);
        region.setRects(bands.data(), static_cast<int>(bands.size()));
    }
    rects_.clear();
    bounds_ = QRect();
    return region;
}

std::optional<QRegion> RegionFromRuns(const std::vector<RunRect>& runs) {
    if (runs.empty()) return std::nullopt;
    QRegion result;
    RegionRectBatch batch;
    for (const RunRect& run : runs) {
        batch.Add(run);
        if (batch.IsFull()) result = result.united(batch.TakeRegion());
    }
    if (!batch.IsEmpty()) result = result.united(batch.TakeRegion());
    if (result.isEmpty()) return std::nullopt;
    return result;
}

std::optional<QRegion> RegionFromBitmap(const QImage& bitmap, uint32_t keyColour, RegionMode mode) {
    if (bitmap.isNull()) return std::nullopt;
    const QImage copy = ThirtyTwoBitCopy(bitmap);
    if (copy.isNull()) return std::nullopt;
    PixelRows rows;
    rows.pixels = reinterpret_cast<const uint32_t*>(copy.constBits());
    rows.width = copy.width();
    rows.height = copy.height();
    rows.stride = static_cast<int>(copy.bytesPerLine() / 4);
    return RegionFromRuns(FindRegionRuns(rows, keyColour, mode));
}

std::optional<QRegion> ApplySkin(QWidget& window, const QPixmap& bitmap, uint32_t keyColour,
                                 RegionMode mode, SkinSize size) {
    if (size == SkinSize::ResizeToBitmap && !bitmap.isNull()) window.resize(bitmap.size());
    // A second skin replaces the first rather than painting over it.
    delete window.findChild<QObject*>(QStringLiteral("zui_skin_background"),
                                      Qt::FindDirectChildrenOnly);
    new SkinBackground(window, bitmap);
    std::optional<QRegion> region = RegionFromBitmap(bitmap.toImage(), keyColour, mode);
    if (region) {
        window.setMask(*region);
    } else {
        window.clearMask();
    }
    window.update();
    return region;
}

}  // namespace zui
