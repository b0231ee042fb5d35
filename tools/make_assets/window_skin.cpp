// Skin 129 and the logo drawn over it; the PIN dialog's background.
#include <QLinearGradient>
#include <QPainterPath>

#include "art_style.h"
#include "artwork.h"
#include "glyphs.h"
#include "main_window_layout.h"
#include "ui/picture_table.h"

namespace art {

namespace {

// Half a pixel in on every side, so a 1 px stroke lands on whole pixels inside the rectangle.
QRectF HalfPixelInset(const QRect& r) {
    return QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
}

void PaintBody(QPainter& p) {
    const QRectF outline(layout::kWindow);
    QPainterPath body;
    body.addRoundedRect(outline, layout::kCornerRadius, layout::kCornerRadius);
    QLinearGradient shade(outline.topLeft(), outline.bottomLeft());
    shade.setColorAt(0, colour::kBodyTop);
    shade.setColorAt(1, colour::kBodyBottom);
    p.fillPath(body, shade);

    // A light rim along the top fading out, a dark line around the edge.
    QLinearGradient rim(outline.topLeft(), QPointF(0, outline.height() * 0.45));
    // The rim gradient runs from the top to 45% of the height, so the highlight is gone before
    // mid-window.
    rim.setColorAt(0, colour::kBodyHighlight);
    rim.setColorAt(1, Qt::transparent);
    p.setPen(QPen(QBrush(rim), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline.adjusted(1.5, 1.5, -1.5, -1.5), layout::kCornerRadius - 1.5,
                      layout::kCornerRadius - 1.5);
    p.setPen(QPen(colour::kBodyEdge, 1.0));
    // The dark edge is drawn last, over the outermost pixel ring, outside the rim line.
    p.drawRoundedRect(outline.adjusted(0.5, 0.5, -0.5, -0.5), layout::kCornerRadius - 0.5,
                      layout::kCornerRadius - 0.5);
}

// A recessed well: flat fill, darker top edge, lighter bottom edge.
void PaintWell(QPainter& p, const QRect& area, double radius, const QColor& fill) {
    const QRectF r = HalfPixelInset(area);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    QLinearGradient edge(r.topLeft(), r.bottomLeft());
    // Dark at the top, the display edge colour halfway, faint white at the bottom: the top edge
    // reads darker, the bottom lighter, and the sides blend between.
    edge.setColorAt(0, QColor(0, 0, 0, 150));
    edge.setColorAt(0.5, QColor(colour::kDisplayEdge.red(), colour::kDisplayEdge.green(),
                                colour::kDisplayEdge.blue(), 90));
    edge.setColorAt(1, QColor(255, 255, 255, 60));
    p.setPen(QPen(QBrush(edge), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

void PaintDisplay(QPainter& p) {
    PaintWell(p, layout::kDisplay, 9, colour::kDisplay);
    // Hairlines under the indicator row and above the info lines; both sit
    // between labels, never under one.
    const int left = layout::kDisplay.left() + 8;
    // QRect::right() is left + width - 1, so the lines stop 8 px inside the last column.
    const int right = layout::kDisplay.right() - 8;
    p.setPen(QPen(colour::kDisplayDivider, 1.0));
    // With kStatusText at 70 and kInfoLine at 184 the lines fall at y 68.5 and 181.5, the
    // half-pixel keeping each one pixel thick.
    const double underIndicators = layout::kStatusText.top() - 1.5;
    const double aboveInfo = layout::kInfoLine.top() - 2.5;
    p.drawLine(QPointF(left, underIndicators), QPointF(right, underIndicators));
    p.drawLine(QPointF(left, aboveInfo), QPointF(right, aboveInfo));
}

void PaintProgressGroove(QPainter& p) {
    // The groove is 2 px larger than the bar on each side (24, 225, 248 x 9); a radius of half its
    // height, 4.5, rounds its ends fully.
    const QRect groove = layout::kProgressBar.adjusted(-2, -2, 2, 2);
    PaintWell(p, groove, groove.height() / 2.0, colour::kGroove);
}

void PaintBrand(QPainter& p) {
    p.setPen(colour::kGlyphDim);
    p.setFont(WordmarkFont(11, QFont::Bold));
    // The footer box starts at x 276, y 221 and is 56 x 16, so it ends at x 332, inside the 340 px
    // window.
    const QRect footer(layout::kConnectButton.x() - 4, layout::kProgressBar.top() - 6, 56, 16);
    p.drawText(footer, Qt::AlignCenter, QStringLiteral("Ondrel"));
}

}  // namespace

QImage DrawMainSkin() {
    QImage canvas = NewCanvas(layout::kWindow.width(), layout::kWindow.height());
    QPainter p(&canvas);
    PrepareSmooth(p);
    // The order matters: each step paints over the body drawn before it.
    PaintBody(p);
    PaintDisplay(p);
    PaintProgressGroove(p);
    PaintBrand(p);
    p.end();
    return FlattenOverKey(canvas);
}

QImage DrawLogo(const QImage& mainSkin) {
    // The logo's ground is the skin's own pixels under kLogo, so it blends with the window; RGB32
    // drops the alpha for the BMP written later.
    QImage logo = mainSkin.copy(layout::kLogo).convertToFormat(QImage::Format_RGB32);
    QPainter p(&logo);
    PrepareSmooth(p);
    const int markSize = 24;
    // For the 28 px high logo the mark's top is (28 - 24) / 2 = 2.
    const QRectF mark(2, (logo.height() - markSize) / 2.0, markSize, markSize);
    DrawProductMark(p, mark, false);

    const QFont name = WordmarkFont(21, QFont::ExtraBold);
    p.setFont(name);
    p.setPen(QColor(244, 247, 252));
    const QRectF nameBox(mark.right() + 7, 0, 80, logo.height());
    // The measured box lets the tag start 6 px after the drawn name rather than after the 80 px
    // box.
    QRectF used =
        p.boundingRect(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zanto"));
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zanto"));

    p.setFont(WordmarkFont(9, QFont::Bold));
    p.setPen(colour::kAccent);
    // The tag is bottom-aligned in a box ending 7 px above the logo's bottom edge and fills the
    // width left after the name.
    const QRectF tagBox(used.right() + 6, 0, logo.width() - used.right() - 6, logo.height() - 7);
    p.drawText(tagBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("HSDPA"));
    p.end();
    return logo;
}

QImage DrawPinDialogBackground() {
    const int w = zui::kPinDialogBackgroundWidth;
    const int h = zui::kPinDialogBackgroundHeight;
    // An opaque RGB32 canvas, unlike the other pictures drawn on NewCanvas.
    QImage canvas(w, h, QImage::Format_RGB32);
    QPainter p(&canvas);
    PrepareSmooth(p);
    // The main window's body: slate, darker towards the bottom. Only
    // horizontal detail, so that squeezing it to the PIN entry's height
    // leaves it intact.
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, colour::kBodyTop);
    shade.setColorAt(1, colour::kBodyBottom);
    p.fillRect(canvas.rect(), shade);
    p.setPen(QPen(colour::kBodyHighlight, 1.0));
    // The lines at 0.5 and h - 0.5 cover exactly the top and bottom pixel rows.
    p.drawLine(QPointF(0, 0.5), QPointF(w, 0.5));
    p.setPen(QPen(colour::kBodyEdge, 1.0));
    p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    p.end();
    return canvas;
}

}  // namespace art
