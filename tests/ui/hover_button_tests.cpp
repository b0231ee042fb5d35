/*
 * Tests the hover button with a generated strip of solid red, green and blue frames. The button
 * sizes itself to one frame and shows frame 0 normally and 1 on hover. It shows the last frame
 * when pressed, or when disabled with the current-page state set. Its state word is a bitmask.
 * Colour checks grab the painted widget and read its centre pixel, so each frame is a single
 * colour. A last test marks a frame's corners to check how the frame is drawn onto a wider button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include "ui/hover_button.h"

namespace {

using zui::CHoverButton;

const QColor kFrameColours[] = {Qt::red, Qt::green, Qt::blue};

// A strip of `frames` solid frames, 60 x 20 each: red, green, blue.
QPixmap FrameStrip(int frames, int frameWidth = 60) {
    QPixmap strip(frames * frameWidth, 20);
    QPainter painter(&strip);
    for (int frame = 0; frame < frames; ++frame) {
        // Frame n covers x from n * frameWidth, so FrameStrip(3) is 180 by 20.
        painter.fillRect(frame * frameWidth, 0, frameWidth, 20, kFrameColours[frame]);
    }
    return strip;
}

void MoveMouseOver(CHoverButton& button) {
    const QPointF inside(5, 5);
    // The move carries both local and global positions with no button held, as a plain hover.
    QMouseEvent move(QEvent::MouseMove, inside, button.mapToGlobal(inside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
}

void MoveMouseAway(CHoverButton& button) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
}

QColor PaintedColour(CHoverButton& button) {
    // grab() renders the widget off screen, so the colour is read without showing the button.
    return QColor(button.grab().toImage().pixel(button.width() / 2, button.height() / 2));
}

class HoverButtonTest : public ::testing::Test {
  protected:
    // The bitmap is set before every test body, so button_ starts at one frame's size, 60 by 20.
    HoverButtonTest() { button_.SetBitmap(FrameStrip(3)); }

    CHoverButton button_;
};

TEST_F(HoverButtonTest, TakesTheSizeOfOneFrame) {
    EXPECT_EQ(button_.size(), QSize(60, 20));
    EXPECT_EQ(button_.sizeHint(), QSize(60, 20));

    // With the frame count set to 2 first, the 180-wide strip splits into two 90-wide frames.
    // SetFrameCount then refuses 4 and 0 on button_, which keeps 3.
    CHoverButton twoFrames;
    ASSERT_TRUE(twoFrames.SetFrameCount(2));
    twoFrames.SetBitmap(FrameStrip(3));
    EXPECT_EQ(twoFrames.size(), QSize(90, 20));

    EXPECT_FALSE(button_.SetFrameCount(4));
    EXPECT_FALSE(button_.SetFrameCount(0));
    EXPECT_EQ(button_.FrameCount(), 3);
}

TEST_F(HoverButtonTest, ShowsNormalThenHoverFrameAndBackOnLeave) {
    EXPECT_EQ(button_.CurrentFrame(), 0);
    EXPECT_EQ(PaintedColour(button_), kFrameColours[0]);
    MoveMouseOver(button_);
    EXPECT_TRUE(button_.IsHovered());
    EXPECT_EQ(button_.CurrentFrame(), 1);
    EXPECT_EQ(PaintedColour(button_), kFrameColours[1]);
    MoveMouseAway(button_);
    EXPECT_FALSE(button_.IsHovered());
    EXPECT_EQ(button_.CurrentFrame(), 0);
}

TEST_F(HoverButtonTest, PressedShowsTheLastFrame) {
    MoveMouseOver(button_);
    QTest::mousePress(&button_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(button_.CurrentFrame(), 2);
    EXPECT_EQ(PaintedColour(button_), kFrameColours[2]);
    QTest::mouseRelease(&button_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    // With two frames, the pressed look is the last frame, index 1.
    CHoverButton twoFrames;
    twoFrames.SetFrameCount(2);
    twoFrames.SetBitmap(FrameStrip(2));
    QTest::mousePress(&twoFrames, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(twoFrames.CurrentFrame(), 1);
    QTest::mouseRelease(&twoFrames, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// Being disabled alone keeps frame 0. Adding kCurrentPageState switches to the last frame until
// ClearState(kAllStates) removes it.
TEST_F(HoverButtonTest, DisabledShowsTheCurrentPageLookOnlyWithStateBitZero) {
    button_.setEnabled(false);
    EXPECT_EQ(button_.CurrentFrame(), 0);
    button_.SetState(CHoverButton::kCurrentPageState);
    EXPECT_EQ(button_.CurrentFrame(), 2);
    EXPECT_EQ(PaintedColour(button_), kFrameColours[2]);
    button_.ClearState(CHoverButton::kAllStates);
    EXPECT_EQ(button_.CurrentFrame(), 0);
}

// SetState ORs bits in: 0x01 then 0x04 gives 0x05. ClearState(0xFF) then removes both 0x01 and the
// later 0x30.
TEST_F(HoverButtonTest, StateBitsAreOredInAndClearedByMaskOrAllAtOnce) {
    button_.SetState(0x01);
    button_.SetState(0x04);
    EXPECT_EQ(button_.State(), 0x05u);
    button_.ClearState(0x04);
    EXPECT_EQ(button_.State(), 0x01u);
    button_.SetState(0x30);
    button_.ClearState(0xFF);
    EXPECT_EQ(button_.State(), 0u);
}

TEST_F(HoverButtonTest, ClickReachesTheOwnerAndToolTipCarriesTheText) {
    int clicks = 0;
    QObject::connect(&button_, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&button_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    button_.SetToolTipText(QStringLiteral("프로그램 종료"));
    EXPECT_EQ(button_.toolTip(), QStringLiteral("프로그램 종료"));
}

}  // namespace

// A frame with a marked corner: the corner stays where it is drawn when the
// button is wider than the frame, and the frame covers the whole button.
TEST(HoverButtonStretchTest, AWiderButtonKeepsTheFrameCornersAndFillsItsWidth) {
    // Three 20-wide frames; only frame 0 gets the red and blue corner marks.
    QPixmap strip(3 * 20, 20);
    strip.fill(Qt::gray);
    {
        QPainter painter(&strip);
        painter.fillRect(0, 0, 4, 4, Qt::red);     // top-left corner of frame 0
        painter.fillRect(16, 16, 4, 4, Qt::blue);  // bottom-right corner of frame 0
    }
    CHoverButton button;
    button.SetBitmap(strip);
    button.resize(150, 30);
    const QImage painted = button.grab().toImage();
    // On the 150 by 30 button the red corner stays at the top left and the blue one at (148,28).
    // Grey at the centre and at (140,2) shows that the top-left mark is not repeated across the
    // width.
    EXPECT_EQ(QColor(painted.pixel(1, 1)), QColor(Qt::red));
    EXPECT_EQ(QColor(painted.pixel(148, 28)), QColor(Qt::blue));
    EXPECT_EQ(QColor(painted.pixel(75, 15)), QColor(Qt::gray));
    EXPECT_EQ(QColor(painted.pixel(140, 2)), QColor(Qt::gray));
}
