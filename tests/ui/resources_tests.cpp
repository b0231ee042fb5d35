/*
 * Checks the bundled picture tables and files. Bitmap ids are unique, each listed bitmap and icon
 * loads at its listed sizes, and unknown ids give null results. Button strips split evenly into
 * differing normal, hover and pressed frames. The main skin's key colour marks exactly the outside
 * of a hole-free rounded outline. Signal pictures light more pixels per level, the tray icons all
 * differ, and the program logo is found in the program folder at its size.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <set>

#include "ui/resources.h"

namespace {

using zui::kBitmaps;
using zui::kIcons;

QImage BitmapImage(int id) {
    // Converting to ARGB32 makes pixel() return comparable QRgb values whatever format the file
    // was stored in.
    return zui::LoadBitmap(id).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Only red, green and blue are compared with the key colour; alpha is ignored.
bool IsKey(QRgb pixel) {
    return qRed(pixel) == zui::kSkinKeyRed && qGreen(pixel) == zui::kSkinKeyGreen &&
           qBlue(pixel) == zui::kSkinKeyBlue;
}

// Rec. 709 luma weights, giving 0 to 255 for 8-bit channels.
double Luminance(QRgb pixel) {
    return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
}

TEST(PictureTable, IdsAreUniqueAndStripsHoldWholeFrames) {
    std::set<int> ids;
    for (const auto& entry : kBitmaps) {
        EXPECT_TRUE(ids.insert(entry.id).second) << "bitmap " << entry.id << " listed twice";
    }
    for (int id : {150, 151, 152, 153, 154, 155, 156, 157, 269}) {
        const zui::BitmapEntry* strip = zui::FindBitmap(id);
        ASSERT_NE(strip, nullptr) << id;
        // A strip width that divides by kButtonFrameCount cuts into whole frames with no leftover
        // column.
        EXPECT_EQ(strip->width % zui::kButtonFrameCount, 0) << id;
    }
}

TEST(LoadBitmap, EveryListedBitmapLoadsWithItsSize) {
    for (const auto& entry : kBitmaps) {
        const QPixmap bitmap = zui::LoadBitmap(entry.id);
        ASSERT_FALSE(bitmap.isNull()) << "bitmap " << entry.id << " (" << entry.role << ")";
        EXPECT_EQ(bitmap.size(), QSize(entry.width, entry.height)) << "bitmap " << entry.id;
    }
}

TEST(LoadBitmap, UnknownNumbersGiveNothing) {
    for (int id : {0, -1, 128, 252, 9999}) {
        EXPECT_TRUE(zui::LoadBitmap(id).isNull()) << id;
    }
}

TEST(LoadIcon, EveryListedIconHasEverySize) {
    for (const auto& icon : kIcons) {
        const QIcon loaded = zui::LoadIcon(icon.id);
        ASSERT_FALSE(loaded.isNull()) << "icon " << icon.id;
        const QList<QSize> available = loaded.availableSizes();
        for (int size : icon.sizes) {
            // Entries of 0 in an icon's size list are skipped.
            if (size == 0) continue;
            EXPECT_TRUE(available.contains(QSize(size, size))) << icon.id << " at " << size;
            const QImage file(zui::IconPath(icon, size));
            EXPECT_EQ(file.size(), QSize(size, size)) << zui::IconPath(icon, size).toStdString();
        }
    }
    EXPECT_TRUE(zui::LoadIcon(129).isNull());
    EXPECT_TRUE(zui::LoadIcon(260).isNull());
}

TEST(MainSkin, OutsideTheRoundedOutlineIsExactlyTheKeyColour) {
    const QImage skin = BitmapImage(129);
    ASSERT_EQ(skin.size(), QSize(340, 248));
    const int w = skin.width() - 1;
    const int h = skin.height() - 1;
    // (1,1) and (w-1,h-1) show that the key colour reaches one pixel in from the corners, not just
    // the corner pixels.
    for (QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h), QPoint(1, 1),
                          QPoint(w - 1, h - 1)}) {
        EXPECT_TRUE(IsKey(skin.pixel(corner))) << corner.x() << "," << corner.y();
    }
    EXPECT_FALSE(IsKey(skin.pixel(skin.width() / 2, skin.height() / 2)));
    // Mid-edge pixels are not key colour, so the outline touches the top and left edges.
    EXPECT_FALSE(IsKey(skin.pixel(skin.width() / 2, 0)));  // the outline reaches the edges
    EXPECT_FALSE(IsKey(skin.pixel(0, skin.height() / 2)));
}

TEST(MainSkin, ShapeHasNoHoles) {
    // Each row of a rounded outline is one run of window pixels: a stray
    // key-coloured pixel inside would punch a hole in the window.
    const QImage skin = BitmapImage(129);
    // Counts runs of non-key pixels per row. A row reading key, window, key, window, key gives 2
    // and fails. A row that is all key colour gives 0 and fails too.
    for (int y = 0; y < skin.height(); ++y) {
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < skin.width(); ++x) {
            const bool window = !IsKey(skin.pixel(x, y));
            if (window && !inside) ++runs;
            inside = window;
        }
        EXPECT_EQ(runs, 1) << "row " << y;
    }
}

TEST(MainSkin, StatusTextAreaIsOneDarkColourUnderTheLightText) {
    // The large status label may paint itself transparent or in this colour:
    // either way it must sit seamlessly on a calm dark ground.
    const QImage skin = BitmapImage(129);
    const QRect statusText(36, 70, 224, 90);
    const QRgb ground = skin.pixel(statusText.topLeft());
    for (int y = statusText.top(); y <= statusText.bottom(); ++y) {
        for (int x = statusText.left(); x <= statusText.right(); ++x) {
            ASSERT_EQ(skin.pixel(x, y), ground) << x << "," << y;
        }
    }
    const QRgb text = qRgb(0xD6, 0xE0, 0xF2);
    // The light text colour must be more than 150 brighter than the ground on the 0 to 255 scale.
    EXPECT_GT(Luminance(text) - Luminance(ground), 150.0);
}

TEST(ButtonStrips, NormalHoverAndPressedFramesDiffer) {
    for (int id : {150, 151, 152, 153, 154, 155, 156, 157, 269}) {
        const QImage strip = BitmapImage(id);
        // Frame i is the w-wide slice starting at i * w; slices 0, 1 and 2 are taken as normal,
        // hover and pressed.
        const int w = strip.width() / zui::kButtonFrameCount;
        const QImage normal = strip.copy(0, 0, w, strip.height());
        const QImage hover = strip.copy(w, 0, w, strip.height());
        const QImage pressed = strip.copy(2 * w, 0, w, strip.height());
        EXPECT_NE(normal, hover) << id;
        EXPECT_NE(normal, pressed) << id;
        EXPECT_NE(hover, pressed) << id;
    }
}

// A pixel counts as lit when it is more than half opaque and its luminance is above 120.
int LitPixels(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 128 && Luminance(pixel) > 120) ++lit;
        }
    }
    return lit;
}

TEST(SignalBars, MoreBarsLightUpWithEachLevelDespiteTheNumbering) {
    int previous = -1;
    // Lit counts must rise strictly through kSignalBitmapByLevel. Level 0 lights none, and the
    // no-network bitmap must still differ from it.
    for (int level = 0; level < static_cast<int>(zui::kSignalBitmapByLevel.size()); ++level) {
        const int lit = LitPixels(BitmapImage(zui::kSignalBitmapByLevel[level]));
        EXPECT_GT(lit, previous) << "level " << level;
        previous = lit;
    }
    EXPECT_EQ(LitPixels(BitmapImage(zui::kSignalBitmapByLevel[0])), 0);
    EXPECT_NE(BitmapImage(zui::kNoNetworkSignalBitmap), BitmapImage(zui::kSignalBitmapByLevel[0]));
}

TEST(TrayIcons, EachSignalLevelLooksDifferent) {
    // Icons 252 to 259 are compared pairwise at 16 by 16, 28 pairs in all.
    for (int id = 252; id <= 259; ++id) {
        const QImage image = zui::LoadIcon(id).pixmap(16, 16).toImage();
        for (int other = 252; other < id; ++other) {
            EXPECT_NE(image, zui::LoadIcon(other).pixmap(16, 16).toImage())
                << id << " vs " << other;
        }
    }
}

TEST(ProgramLogo, LiesBesideTheExecutableAtItsSize) {
    const QString programDir = QStringLiteral(ZANTO_PROGRAM_DIR);
    const QPixmap logo = zui::LoadProgramLogo(programDir);
    ASSERT_FALSE(logo.isNull()) << zui::LogoPath(programDir).toStdString();
    EXPECT_EQ(logo.size(), QSize(zui::kLogoWidth, zui::kLogoHeight));
}

TEST(ProgramLogo, MissingFileGivesNoLogo) {
    // The new temporary folder is empty, so there is no logo file to load; QTemporaryDir removes
    // it at the end of the test.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_TRUE(zui::LoadProgramLogo(empty.path()).isNull());
}

}  // namespace
