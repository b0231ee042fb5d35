/*
 * Tests for the skin kit's controls: the label's drawing, text flags and limits, the list box's
 * horizontal extent, the progress bar's shades and marquee, the header's painting, the Windows
 * font mapping and the colour-value conversion. Most tests build a widget, drive it through its
 * setters, then either compare what its accessors report or grab it to an image and test chosen
 * pixels. Pixel checks go by fixed coordinates, so they depend on the sizes each test sets first.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QTableWidget>
#include <QTest>

#include "ui/colorref.h"
#include "ui/extent_list_box.h"
#include "ui/font_mapping.h"
#include "ui/skin_header.h"
#include "ui/skin_label.h"
#include "ui/skin_progress_bar.h"

namespace {

using zui::CSkinLabel;
using zui::LabelAlignment;

// Leftmost and rightmost columns holding a pixel other than `background`.
std::pair<int, int> InkColumns(const QImage& image, const QColor& background) {
    // Starting left at the width and right at -1 means an image with no ink returns {width, -1}, a
    // pair whose left is past its right.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel unlike the background counts, antialiased edges included, so the range
            // spans the whole drawn glyph.
            if (QColor(image.pixel(x, y)) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST(SkinLabelTest, DrawsOnItsBackgroundAtTheSideItsModeNames) {
    CSkinLabel label;
    label.resize(200, 24);
    label.SetText(QStringLiteral("WW"));
    // This matches the default background checked in the defaults test, so no colour needs
    // setting.
    const QColor background(0, 0, 1);

    label.SetAlignment(LabelAlignment::Left);
    const auto [leftInk, leftEnd] = InkColumns(label.grab().toImage(), background);
    label.SetAlignment(LabelAlignment::Right);
    const auto [rightInk, rightEnd] = InkColumns(label.grab().toImage(), background);
    label.SetAlignment(LabelAlignment::Centred);
    const auto [centreInk, centreEnd] = InkColumns(label.grab().toImage(), background);

    // On a 200-pixel label, left-aligned ink must end before 60, right-aligned ink must start
    // after 140, and centred ink must straddle the midpoint 100.
    EXPECT_LT(leftEnd, 60);
    EXPECT_GT(rightInk, 140);
    EXPECT_LT(centreInk, 100);
    EXPECT_GT(centreEnd, 100);
    // The corner pixel holding the background shows the label fills its whole rectangle before
    // drawing the text.
    EXPECT_EQ(QColor(label.grab().toImage().pixel(0, 0)), background);
}

TEST(SkinLabelTest, TextFlagsPerAlignmentMode) {
    CSkinLabel label;
    const struct {
        LabelAlignment alignment;
        int flags;
    } cases[] = {
        {LabelAlignment::Centred, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine},
        {LabelAlignment::Left, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine},
        {LabelAlignment::Right, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine},
        // The stored format 5 centres across; vertical centring needs a
        // single line, so its text starts at the top.
        {LabelAlignment::StoredFormat, Qt::AlignHCenter | Qt::AlignTop},
    };
    for (const auto& c : cases) {
        label.SetAlignment(c.alignment);
        // Each alignment mode is expected to add TextShowMnemonic on top of the tabled flags.
        EXPECT_EQ(label.TextFlags(), c.flags | Qt::TextShowMnemonic)
            << static_cast<int>(c.alignment);
    }
    // An explicit draw format replaces the mode's flags; with kNoPrefix in it, the result has no
    // TextShowMnemonic.
    label.SetDrawFormat(zui::draw_text::kRight | zui::draw_text::kBottom |
                        zui::draw_text::kSingleLine | zui::draw_text::kNoPrefix);
    EXPECT_EQ(label.TextFlags(), Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine);
}

TEST(SkinLabelTest, KeepsAtMost1023CharactersAndDefaultsToWhiteOnNearBlack) {
    CSkinLabel label;
    EXPECT_EQ(label.BackgroundColour(), QColor(0, 0, 1));
    EXPECT_EQ(label.TextColour(), QColor(Qt::white));
    EXPECT_EQ(label.font().pixelSize(), 11);
    // 2000 copies of one Hangul syllable, each a single UTF-16 unit, so the length checked below
    // counts characters.
    label.SetText(QString(2000, u'가'));
    EXPECT_EQ(label.Text().size(), 1023);
    label.SetText(QString());
    EXPECT_TRUE(label.Text().isEmpty());
    // A weight of 600 must read back as QFont::DemiBold.
    label.SetFontWeight(600);
    EXPECT_EQ(label.font().weight(), QFont::DemiBold);
}

TEST(ExtentListBoxTest, ExtentIsTheWidestLinePlusThreeBorders) {
    zui::CExtentListBox list;
    const QFontMetrics metrics(list.font());
    // The expected extent of a line is its advance in the list's own font plus 3.
    auto extent = [&metrics](const char* text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text)) + 3;
    };
    EXPECT_EQ(list.HorizontalExtent(), 0);
    list.AddLine(QStringLiteral("ab"));
    EXPECT_EQ(list.HorizontalExtent(), extent("ab"));
    list.InsertLine(0, QStringLiteral("a much longer line"));
    // The extent also follows items added through the base list call, not only through AddLine.
    list.addItem(QStringLiteral("mid line"));  // the plain list call counts too
    EXPECT_EQ(list.HorizontalExtent(), extent("a much longer line"));
    list.AddLine(QStringLiteral("x"));
    EXPECT_EQ(list.HorizontalExtent(), extent("a much longer line"));

    // Deleting the widest line makes the extent fall back to the widest of the rest, "mid line"
    // over "ab" and "x".
    list.DeleteLine(0);
    EXPECT_EQ(list.HorizontalExtent(), extent("mid line"));
    // An index past the end is ignored, so the three lines "ab", "mid line" and "x" remain.
    list.DeleteLine(99);  // no such line: nothing changes
    EXPECT_EQ(list.count(), 3);
    while (list.count() > 0) list.DeleteLine(0);
    EXPECT_EQ(list.HorizontalExtent(), 0);

    list.AddLine(QStringLiteral("again"));
    // ResetContent clears the lines and the extent together.
    list.ResetContent();
    EXPECT_EQ(list.HorizontalExtent(), 0);
}

// Each lighter step adds 51 per channel and each darker step takes 51, but a channel whose next
// step would leave 0..255 keeps its last in-range value. For base (200, 100, 0), red goes 251 and
// then stays at 251 because 302 is out of range, green goes 151, 202, 253, and darker green goes
// 49 and then stays at 49.
TEST(ProgressShadesTest, StepsOf51PerChannelAndAChannelOutOfRangeStays) {
    const struct {
        QColor base;
        std::array<QColor, 3> lighter;
        std::array<QColor, 2> darker;
    } cases[] = {
        {QColor(200, 100, 0),
         {QColor(251, 151, 51), QColor(251, 202, 102), QColor(251, 253, 153)},
         {QColor(149, 49, 0), QColor(98, 49, 0)}},
        {QColor(0, 0, 0),
         {QColor(51, 51, 51), QColor(102, 102, 102), QColor(153, 153, 153)},
         {QColor(0, 0, 0), QColor(0, 0, 0)}},
        {QColor(255, 255, 255),
         {QColor(255, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255)},
         {QColor(204, 204, 204), QColor(153, 153, 153)}},
    };
    for (const auto& c : cases) {
        const zui::ProgressShades shades = zui::ComputeProgressShades(c.base);
        EXPECT_EQ(shades.base, c.base);
        EXPECT_EQ(shades.lighter, c.lighter) << c.base.name().toStdString();
        EXPECT_EQ(shades.darker, c.darker) << c.base.name().toStdString();
    }
    // The bar's shades must equal the free function's result for the colour given to
    // SetBaseColour.
    zui::CSkinProgressBar bar;
    bar.SetBaseColour(QColor(200, 100, 0));
    EXPECT_EQ(bar.Shades(), zui::ComputeProgressShades(QColor(200, 100, 0)));
}

TEST(SkinProgressBarTest, MarqueePhaseRunsZeroToNineteenAndWraps) {
    zui::CSkinProgressBar bar;
    bar.resize(100, 12);
    bar.SetMarquee(zui::MarqueeMode::On);
    ASSERT_TRUE(bar.IsMarqueeRunning());
    int highest = 0;
    // Nineteen advances must reach phase 19, so each advance moves the phase by one.
    for (int step = 0; step < 19; ++step) {
        bar.AdvanceMarquee();
        highest = std::max(highest, bar.MarqueePhase());
    }
    EXPECT_EQ(highest, 19);
    // The twentieth advance wraps the phase back to 0, giving twenty phases in all.
    bar.AdvanceMarquee();
    EXPECT_EQ(bar.MarqueePhase(), 0);
    EXPECT_FALSE(bar.grab().isNull());

    // The timer moves it on its own (bound far beyond the 25 ms period).
    QElapsedTimer waited;
    waited.start();
    while (bar.MarqueePhase() == 0 && waited.elapsed() < 5000) QTest::qWait(10);
    EXPECT_NE(bar.MarqueePhase(), 0);

    // Turning the marquee off stops it and also resets the phase to 0.
    bar.SetMarquee(zui::MarqueeMode::Off);
    EXPECT_FALSE(bar.IsMarqueeRunning());
    EXPECT_EQ(bar.MarqueePhase(), 0);
}

TEST(SkinProgressBarTest, FilledPartIsDrawnInTheBaseShades) {
    zui::CSkinProgressBar bar;
    bar.resize(100, 16);
    // With the range 0..100 and the value 50 on a 100-pixel bar, column 20 lies in the filled half
    // and column 80 does not.
    bar.SetBaseColour(QColor(0, 102, 204));
    bar.setRange(0, 100);
    bar.setValue(50);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(20, 8)), QColor(0, 102, 204));
    // Row 1, near the top edge, is expected in the lightest shade, lighter[2].
    EXPECT_EQ(QColor(image.pixel(20, 1)), bar.Shades().lighter[2]);
    EXPECT_NE(QColor(image.pixel(80, 8)), QColor(0, 102, 204));
}

TEST(SkinHeaderTest, SectionsAreButtonFacesInTheHeaderColourWithWhiteTitles) {
    QTableWidget table(1, 2);
    auto* header = new zui::CSkinHeader(Qt::Horizontal);
    table.setHorizontalHeader(header);
    table.setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("Name")});
    table.resize(300, 120);
    table.show();
    const QColor colour(10, 80, 160);
    header->SetHeaderColour(colour);
    // The header is resized to its hinted height so the grabbed image has its natural height.
    header->resize(header->width(), header->sizeHint().height());
    const QImage image = header->grab().toImage();
    const int middle = image.height() / 2;
    // Column 4 on the middle row lies on the first section's face, clear of the title text.
    EXPECT_EQ(QColor(image.pixel(4, middle)), colour);
    // The Hangul title is drawn, in white, inside the first section.
    const QRect firstSection(0, 2, header->sectionSize(0), image.height() - 4);
    bool white = false;
    for (int y = firstSection.top(); y <= firstSection.bottom(); ++y) {
        for (int x = firstSection.left(); x <= firstSection.right(); ++x) {
            white = white || QColor(image.pixel(x, y)) == QColor(Qt::white);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_EQ(header->font().weight(), QFont::DemiBold);
}

TEST(FontMappingTest, WindowsFacesMapToInstalledFamiliesWithKoreanFallback) {
    const QStringList installed = QFontDatabase::families();
    for (const char* face : {"MS Sans Serif", "MS Serif", "Courier New"}) {
        const QStringList families = zui::MappedFamilies(QString::fromLatin1(face));
        ASSERT_FALSE(families.isEmpty());
        // The first mapped family must be installed; installed names are matched ignoring case.
        EXPECT_TRUE(installed.contains(families.front(), Qt::CaseInsensitive))
            << face << " -> " << families.front().toStdString();
        // NanumGothic is expected in every mapped list as the Korean fallback.
        EXPECT_TRUE(families.contains(QStringLiteral("NanumGothic"))) << face;
    }
    // A negative height of -11 is expected to become a pixel size of 11.
    const QFont font = zui::WindowsFont({QStringLiteral("MS Sans Serif"), -11, 600});
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_EQ(font.families(), zui::MappedFamilies(QStringLiteral("MS Sans Serif")));
}

TEST(FontMappingTest, PositiveHeightIsTheCellHeight) {
    // A positive height of 14 is the full cell height, so the font's metric height must fall
    // between 11 and 14.
    const QFont font = zui::WindowsFont({QStringLiteral("MS Serif"), 14, 600});
    const int cell = QFontMetrics(font).height();
    EXPECT_LE(cell, 14);
    EXPECT_GE(cell, 11);
}

TEST(ColorRefTest, LowByteIsRed) {
    // The lowest byte of the value becomes red and the highest becomes blue.
    EXPECT_EQ(zui::FromColorRef(0xF2E0D6), QColor(0xD6, 0xE0, 0xF2));
}

}  // namespace
