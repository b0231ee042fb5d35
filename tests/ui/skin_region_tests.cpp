/*
 * Tests for turning a key-coloured bitmap into a window shape. FindRegionRuns scans 32-bit pixel
 * rows into one-row rectangles of the pixels the mode keeps. RegionRectBatch gathers such
 * rectangles and hands them out as a QRegion. RegionFromBitmap unites every run into one optional
 * region, and ApplySkin sets a widget's size, mask and background from a pixmap. A bitmap with
 * nothing kept gives no region at all rather than an empty one.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstring>
#include <vector>

#include "ui/skin_region.h"

namespace {

using zui::RegionMode;
using zui::RunRect;

constexpr uint32_t kSkinKey = 0x030101;  // red 3, green 1, blue 1
// The pixel that equals kSkinKey.
const QRgb kKeyPixel = qRgb(3, 1, 1);
const QRgb kOpaquePixel = qRgb(200, 50, 20);

// One character per pixel: 'k' the key colour, anything else opaque.
QImage ImageFromRows(const std::vector<const char*>& rows) {
    // The width comes from the first row, so every row string must be at least that long.
    const int width = static_cast<int>(strlen(rows.front()));
    QImage image(width, static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, rows[y][x] == 'k' ? kKeyPixel : kOpaquePixel);
        }
    }
    return image;
}

std::vector<RunRect> Runs(const QImage& image, RegionMode mode) {
    zui::PixelRows rows;
    // Format_RGB32 keeps 4 bytes per pixel, so the stride is counted in pixels as bytes per line
    // divided by 4, which keeps any row padding out of the pixel data.
    rows.pixels = reinterpret_cast<const uint32_t*>(image.constBits());
    rows.width = image.width();
    rows.height = image.height();
    rows.stride = static_cast<int>(image.bytesPerLine() / 4);
    return zui::FindRegionRuns(rows, kSkinKey, mode);
}

TEST(FindRegionRunsTest, ModeOneTakesOtherColoursAndModeZeroTakesTheKey) {
    const QImage image = ImageFromRows({
        "kkxxk",
        "kkkkk",
        "xkxxx",
    });
    // Transparent mode keeps non-key pixels: row 0 "kkxxk" gives columns 2..3 as {2, 0, 2, 1}, row
    // 1 is all key and gives nothing, and row 2 "xkxxx" gives two runs split by its key pixel.
    EXPECT_EQ(Runs(image, RegionMode::KeyColourTransparent),
              (std::vector<RunRect>{{2, 0, 2, 1}, {0, 2, 1, 1}, {2, 2, 3, 1}}));
    // Opaque mode is the inverse and keeps the key pixels, so the all-key row 1 becomes one run 5
    // wide.
    EXPECT_EQ(Runs(image, RegionMode::KeyColourOpaque),
              (std::vector<RunRect>{{0, 0, 2, 1}, {4, 0, 1, 1}, {0, 1, 5, 1}, {1, 2, 1, 1}}));
}

TEST(FindRegionRunsTest, BadBufferGivesNoRuns) {
    const uint32_t pixel = 0xFF000000;
    // A null pixel pointer yields no runs.
    EXPECT_TRUE(
        zui::FindRegionRuns({nullptr, 4, 4, 4}, 0, RegionMode::KeyColourTransparent).empty());
    // A one-pixel buffer described with a width of 2 also yields no runs.
    EXPECT_TRUE(
        zui::FindRegionRuns({&pixel, 2, 1, 1}, 1, RegionMode::KeyColourTransparent).empty());
}

TEST(RegionFromBitmapTest, NullOrAllKeyBitmapGivesNoRegion) {
    // A null image gives no region, not an empty region.
    EXPECT_FALSE(zui::RegionFromBitmap(QImage(), kSkinKey, RegionMode::KeyColourTransparent));
    QImage allKey(16, 8, QImage::Format_RGB32);
    allKey.fill(kKeyPixel);
    EXPECT_FALSE(zui::RegionFromBitmap(allKey, kSkinKey, RegionMode::KeyColourTransparent));
    // The same bitmap is all shape when the key colour is what is kept.
    EXPECT_EQ(zui::RegionFromBitmap(allKey, kSkinKey, RegionMode::KeyColourOpaque),
              QRegion(0, 0, 16, 8));
}

TEST(RegionFromBitmapTest, KeyValueNamesRedGreenBlueFromHighByteToLow) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(3, 1, 1));
    image.setPixel(1, 0, qRgba(1, 1, 3, 0));  // the alpha byte plays no part
    // Key 0x030101 matches pixel 0, so only pixel 1 is kept; key 0x010103 matches pixel 1, which
    // is dropped even though its alpha is 0.
    EXPECT_EQ(zui::RegionFromBitmap(image, 0x030101, RegionMode::KeyColourTransparent),
              QRegion(1, 0, 1, 1));
    EXPECT_EQ(zui::RegionFromBitmap(image, 0x010103, RegionMode::KeyColourTransparent),
              QRegion(0, 0, 1, 1));
    // Other formats are read through a 32-bit copy.
    EXPECT_EQ(zui::RegionFromBitmap(image.convertToFormat(QImage::Format_RGB888), 0x010103,
                                    RegionMode::KeyColourTransparent),
              QRegion(0, 0, 1, 1));
}

TEST(RegionFromBitmapTest, ManyRunsAreUnitedBatchByBatchIntoTheWholeShape) {
    // Irregular runs, well over two batches' worth.
    QImage image(200, 120, QImage::Format_RGB32);
    // A fixed-seed linear congruential sequence makes the pattern the same on every run. About one
    // pixel in three is key, so the runs are short and many.
    uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, (seed >> 16) % 3 == 0 ? kKeyPixel : kOpaquePixel);
        }
    }
    const std::vector<RunRect> runs = Runs(image, RegionMode::KeyColourTransparent);
    // More than two full batches ensures the union crosses batch boundaries, including a final
    // partial batch.
    ASSERT_GT(runs.size(), 2u * zui::RegionRectBatch::kCapacity);

    QRegion expected;
    // Uniting every run directly is the reference that the batched result must equal.
    for (const RunRect& run : runs) expected += QRect(run.left, run.top, run.width, run.height);
    const std::optional<QRegion> region =
        zui::RegionFromBitmap(image, kSkinKey, RegionMode::KeyColourTransparent);
    ASSERT_TRUE(region);
    EXPECT_EQ(*region, expected);
}

TEST(RegionRectBatchTest, BoundsFollowTheGatheredRectanglesAndRestartAfterTake) {
    zui::RegionRectBatch batch;
    batch.Add({5, 2, 3, 1});
    batch.Add({1, 4, 2, 1});
    // The bounds join (5, 2)-(7, 2) and (1, 4)-(2, 4) into the rectangle (1, 2)-(7, 4).
    EXPECT_EQ(batch.Bounds(), QRect(QPoint(1, 2), QPoint(7, 4)));
    EXPECT_EQ(batch.TakeRegion(), QRegion(5, 2, 3, 1) + QRegion(1, 4, 2, 1));
    // TakeRegion empties the batch, so its bounds are null again afterwards.
    EXPECT_TRUE(batch.IsEmpty());
    EXPECT_TRUE(batch.Bounds().isNull());
}

TEST(ApplySkinTest, WindowTakesTheBitmapsSizeShapeAndBackground) {
    const QImage image = ImageFromRows({
        "kxxk",
        "xxxx",
        "kxxk",
    });
    QWidget window;
    const std::optional<QRegion> region = zui::ApplySkin(
        window, QPixmap::fromImage(image), kSkinKey, RegionMode::KeyColourTransparent);
    ASSERT_TRUE(region);
    // The window takes the bitmap's 4 × 3 size, and its mask is the returned region, with the key
    // corners left out.
    EXPECT_EQ(window.size(), QSize(4, 3));
    EXPECT_EQ(window.mask(), *region);
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(0, 1)));
    const QImage painted = window.grab().toImage();
    // The background painted is the bitmap itself, so an inner pixel shows the opaque colour.
    EXPECT_EQ(QColor(painted.pixel(1, 1)), QColor(kOpaquePixel));

    // A later skin without a shape leaves the window whole.
    QImage allKey(4, 3, QImage::Format_RGB32);
    allKey.fill(kKeyPixel);
    // A skin with no kept pixels returns no region and clears the mask left by the earlier skin.
    EXPECT_FALSE(zui::ApplySkin(window, QPixmap::fromImage(allKey), kSkinKey,
                                RegionMode::KeyColourTransparent));
    EXPECT_TRUE(window.mask().isEmpty());
}

}  // namespace
