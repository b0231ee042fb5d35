/*
 * Tests for CSkinMenu's item sizing and painting. ItemSize gives each item a fixed height and a
 * width from a per-character count. The painting test grabs a laid-out menu and reads pixels
 * inside each action's geometry to check the selection frame, the background and the text greys
 * for enabled and disabled items.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include "ui/skin_menu.h"

namespace {

using zui::CSkinMenu;

// The darkest pixel inside `rect`, by lightness.
QColor DarkestIn(const QImage& image, const QRect& rect) {
    // Starting from white, a rectangle with nothing darker returns white, and on a tie the first
    // darkest pixel found is kept.
    QColor darkest(Qt::white);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            if (pixel.lightness() < darkest.lightness()) darkest = pixel;
        }
    }
    return darkest;
}

TEST(SkinMenuTest, ItemsAreTwentyHighAndSixPixelsPerCharacterWide) {
    const QFont font = CSkinMenu().font();
    // A Hangul syllable counts as two characters.
    EXPECT_GE(CSkinMenu::ItemSize(QStringLiteral("프로그램 종료"), font).width(), 6 * 13);
    EXPECT_EQ(CSkinMenu::ItemSize(QStringLiteral("abc"), font).height(), 20);
    // "abc" counts as 3 characters, so at least 3 × 6 = 18 pixels.
    EXPECT_GE(CSkinMenu::ItemSize(QStringLiteral("abc"), font).width(), 18);

    CSkinMenu menu;
    QAction* restore = menu.addAction(QStringLiteral("복귀"));
    menu.addAction(QStringLiteral("프로그램 종료"));
    // Polishing and adjusting the size lay out the menu, so actionGeometry reports real
    // rectangles.
    menu.ensurePolished();
    menu.adjustSize();
    EXPECT_EQ(menu.actionGeometry(restore).height(), 20);
    EXPECT_GE(menu.actionGeometry(restore).width(), 6 * 13);
    EXPECT_EQ(menu.font().weight(), QFont::DemiBold);
    EXPECT_EQ(menu.font().pixelSize(), 11);
}

TEST(SkinMenuTest, PaintsBackgroundSelectionFrameAndGreyTexts) {
    CSkinMenu menu;
    QAction* enabled = menu.addAction(QStringLiteral("Restore"));
    QAction* disabled = menu.addAction(QStringLiteral("Exit"));
    disabled->setEnabled(false);
    menu.adjustSize();
    menu.setActiveAction(enabled);
    const QImage image = menu.grab().toImage();
    const QRect first = menu.actionGeometry(enabled);
    const QRect second = menu.actionGeometry(disabled);

    // The active item's top-left pixel is on its selection frame.
    EXPECT_EQ(QColor(image.pixel(first.topLeft())), CSkinMenu::SelectionFrameColour());
    EXPECT_EQ(CSkinMenu::SelectionFrameColour(), QColor(41, 31, 13));
    // A pixel just inside the bottom-right corner of the inactive item shows the plain background
    // colour, (214, 224, 242) as checked here.
    EXPECT_EQ(QColor(image.pixel(second.right() - 1, second.bottom() - 1)), QColor(214, 224, 242));
    // The 2-pixel inset leaves out the dark selection frame, so the darkest pixel left is the
    // enabled text at (120, 120, 120).
    EXPECT_EQ(DarkestIn(image, first.adjusted(2, 2, -2, -2)), QColor(120, 120, 120));
    EXPECT_EQ(DarkestIn(image, second.adjusted(2, 2, -2, -2)), QColor(192, 192, 192));
}

}  // namespace
