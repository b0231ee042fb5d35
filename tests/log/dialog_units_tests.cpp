/*
 * Tests that dialog units convert to pixels from the mapped font's base character size. One dialog
 * unit is a quarter of the base width across and an eighth of the base height down, rounded to the
 * nearest pixel. A second test checks that "Courier New" maps to an installed fixed-pitch font.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "ui/dialog_units.h"
#include "ui/font_mapping.h"

namespace {

TEST(DialogUnitsTest, QuarterCharacterWidthAndEighthHeightRounded) {
    const zui::DialogUnits units(zui::MappedFont(QStringLiteral("Courier New"), 8));
    const int w = units.BaseWidth();
    const int h = units.BaseHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(units.ToPixelsX(4), w);
    EXPECT_EQ(units.ToPixelsY(8), h);
    // Adding half the divisor rounds to the nearest pixel. If w were 7, then 286 * 7 + 2 = 2004,
    // and 2004 / 4 = 501 pixels.
    EXPECT_EQ(units.ToPixelsX(286), (286 * w + 2) / 4);
    EXPECT_EQ(units.ToPixelsY(169), (169 * h + 4) / 8);
    EXPECT_EQ(units.ToPixelsX(0), 0);
    // A rectangle converts each of its four values on its own axis. The width is not worked out
    // from two converted edges.
    EXPECT_EQ(units.ToPixels(7, 41, 271, 121), QRect(units.ToPixelsX(7), units.ToPixelsY(41),
                                                     units.ToPixelsX(271), units.ToPixelsY(121)));
}

TEST(FontMappingTest, CourierNewBecomesAnInstalledMonospaceFont) {
    const QFont font = zui::MappedFont(QStringLiteral("Courier New"), 8);
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
}

}  // namespace
