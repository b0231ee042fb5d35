// Button strips: three frames side by side, normal, hover and pressed.
#include <QLinearGradient>
#include <functional>

#include "art_style.h"
#include "artwork.h"
#include "glyphs.h"
#include "ui/picture_table.h"

namespace art {

namespace {

using Frame = ButtonFrame;

// Paints one glyph into its box; `ink` already reflects the frame.
using GlyphPainter = std::function<void(QPainter&, const QRectF& box, const QColor& ink)>;

// Only the hover frame changes the ink, passing it through Mix with white at 0.35; normal and
// pressed frames keep the caller's colour, so a pressed glyph differs only by its one-pixel sink.
QColor Brighter(const QColor& c, Frame frame) {
    return frame == Frame::Hover ? Mix(c, Qt::white, 0.35) : c;
}

// Paints one face in three layers: the frame's gradient fill with a 1-px kButtonEdge outline, an
// inner ring one pixel in, and for hover an accent outline over the first edge. Large strips use
// the default radius of 7, word strips a radius of 5.
void PaintLargeFace(QPainter& p, const QRectF& face, Frame frame, double radius = 7) {
    // Insetting by half a pixel puts the 1-px pen on whole pixels; on the raw face it would
    // straddle two and blur.
    const QRectF r = face.adjusted(0.5, 0.5, -0.5, -0.5);
    const QLinearGradient fill = ButtonFaceFill(r, frame);
    p.setPen(QPen(colour::kButtonEdge, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);

    const QRectF inner = r.adjusted(1, 1, -1, -1);
    if (frame == Frame::Pressed) {
        // Accent ring: the button is held (or is the current page).
        p.setPen(QPen(
            QColor(colour::kAccent.red(), colour::kAccent.green(), colour::kAccent.blue(), 150),
            1.0));
    } else {
        // When not pressed, a white sheen from the top, alpha 70 on hover or 45 at rest, fades to
        // nothing by half height and gives the face a lit upper rim.
        QLinearGradient sheen(inner.topLeft(), inner.bottomLeft());
        sheen.setColorAt(0, QColor(255, 255, 255, frame == Frame::Hover ? 70 : 45));
        sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
        p.setPen(QPen(QBrush(sheen), 1.0));
    }
    p.setBrush(Qt::NoBrush);
    // The inner ring takes radius - 1 so it stays concentric with the outer one drawn a pixel
    // further out.
    p.drawRoundedRect(inner, radius - 1, radius - 1);
    // Drawn last so the accent edge covers the kButtonEdge outline painted at the same place.
    if (frame == Frame::Hover) {
        p.setPen(QPen(colour::kAccent, 1.0));
        p.drawRoundedRect(r, radius, radius);
    }
}

// Each frame is painted at x = the frame's integer value times w, so the strip relies on Normal,
// Hover and Pressed being 0, 1 and 2, the slots the loop fills.
QImage LargeStrip(const GlyphPainter& glyph, const QColor& ink) {
    const int w = zui::kLargeButtonFrameWidth;
    const int h = zui::kLargeButtonFrameHeight;
    QImage strip = NewCanvas(w * zui::kButtonFrameCount, h);
    QPainter p(&strip);
    PrepareSmooth(p);
    for (Frame frame : {Frame::Normal, Frame::Hover, Frame::Pressed}) {
        const QRectF face(static_cast<int>(frame) * w, 0, w, h);
        PaintLargeFace(p, face, frame);
        const double g = 18;
        const double sink = frame == Frame::Pressed ? 1 : 0;
        // An 18-px square centred on the face holds the glyph, one pixel lower when pressed: for a
        // face centred at (60, 15) the box is (51, 6, 18, 18), or (51, 7, 18, 18) pressed.
        const QRectF box(face.center().x() - g / 2, face.center().y() - g / 2 + sink, g, g);
        glyph(p, box, Brighter(ink, frame));
    }
    p.end();
    return strip;
}

// Small round buttons: a flat ellipse, kButtonTop at rest and the caller's fills for hover and
// pressed, with kGlyph ink at rest and white ink over the coloured fills.
QImage SmallStrip(const GlyphPainter& glyph, const QColor& hoverFill, const QColor& pressedFill) {
    const int s = zui::kSmallButtonFrame;
    QImage strip = NewCanvas(s * zui::kButtonFrameCount, s);
    QPainter p(&strip);
    PrepareSmooth(p);
    for (Frame frame : {Frame::Normal, Frame::Hover, Frame::Pressed}) {
        const QRectF face(static_cast<int>(frame) * s, 0, s, s);
        const QRectF r = face.adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor fill = frame == Frame::Normal  ? colour::kButtonTop
                            : frame == Frame::Hover ? hoverFill
                                                    : pressedFill;
        p.setPen(QPen(colour::kButtonEdge, 1.0));
        p.setBrush(fill);
        p.drawEllipse(r);
        const QColor ink = frame == Frame::Normal ? colour::kGlyph : QColor(255, 255, 255);
        const double arm = 3.0;
        // arm = 3 makes a 6 x 6 glyph box centred on the face, with no pressed sink.
        glyph(p, QRectF(face.center() - QPointF(arm, arm), QSizeF(2 * arm, 2 * arm)), ink);
    }
    p.end();
    return strip;
}

// A dialog button that says what it does: one word on the slate face, the
// word lit on hover and sunk by a pixel while pressed.
QImage WordStrip(const QString& word, const QColor& ink) {
    const int w = zui::kDialogButtonFrameWidth;
    const int h = zui::kDialogButtonFrameHeight;
    QImage strip = NewCanvas(w * zui::kButtonFrameCount, h);
    QPainter p(&strip);
    PrepareSmooth(p);
    // The font is set once before the loop since every frame draws the same word at the same size.
    p.setFont(BoldSans(11));
    for (Frame frame : {Frame::Normal, Frame::Hover, Frame::Pressed}) {
        const QRectF face(static_cast<int>(frame) * w, 0, w, h);
        PaintLargeFace(p, face, frame, 5);
        const double sink = frame == Frame::Pressed ? 1 : 0;
        p.setPen(Brighter(ink, frame));
        // The word is centred in the whole face rectangle, shifted down one pixel when pressed.
        p.drawText(face.translated(0, sink), Qt::AlignCenter, word);
    }
    p.end();
    return strip;
}

// A named function so case 152 passes the globe alone, with a 1.4-px pen, where case 153 adds a
// badge to it.
void GlobeGlyph(QPainter& p, const QRectF& box, const QColor& ink) {
    DrawGlobe(p, box, ink, 1.4);
}

}  // namespace

// Picks a strip kind per id: 150 and 151 give small round strips, 197 and 246 word strips, the
// other listed ids large strips; any other id returns a null QImage.
QImage DrawButtonStrip(int id) {
    switch (id) {
        case 150:
            return SmallStrip([](QPainter& p, const QRectF& box,
                                 const QColor& ink) { DrawCross(p, box, ink, 1.6); },
                              colour::kRed, colour::kRedDeep);
        case 151:
            return SmallStrip(
                [](QPainter& p, const QRectF& box, const QColor& ink) {
                    // Widening the 6-px box by half a pixel each side makes the dash 7 px long.
                    DrawDash(p, box.adjusted(-0.5, 0, 0.5, 0), ink, 1.6);
                },
                colour::kAccentDeep, Mix(colour::kAccentDeep, Qt::black, 0.3));
        case 152:
            return LargeStrip(GlobeGlyph, colour::kGreen);
        case 153:
            return LargeStrip(
                [](QPainter& p, const QRectF& box, const QColor& ink) {
                    DrawGlobe(p, box, ink, 1.4);
                    // A 10 x 10 badge starting 8 px in from the box's bottom-right corner, so it
                    // overhangs the 18-px box by 2 px right and below; it keeps red and white in
                    // every frame.
                    const QRectF badge(box.right() - 8, box.bottom() - 8, 10, 10);
                    DrawCrossBadge(p, badge, colour::kRed, Qt::white);
                },
                colour::kGlyphDim);
        case 154:
            return LargeStrip(
                [](QPainter& p, const QRectF& box, const QColor& ink) {
                    DrawHandset(p, box.adjusted(1, 1, -1, -1), ink);
                },
                colour::kGlyph);
        case 155:
            return LargeStrip(
                [](QPainter& p, const QRectF& box, const QColor& ink) {
                    // The envelope's box becomes 20 x 13 from the 18 x 18 one: a pixel wider each
                    // side, 2.5 px shorter top and bottom.
                    DrawEnvelope(p, box.adjusted(-1, 2.5, 1, -2.5), ink, 1.5);
                },
                colour::kGlyph);
        case 156:
            return LargeStrip(
                [](QPainter& p, const QRectF& box, const QColor& ink) { DrawGear(p, box, ink); },
                colour::kGlyph);
        case 157:
            return LargeStrip([](QPainter& p, const QRectF& box,
                                 const QColor& ink) { DrawPhoneBook(p, box, ink); },
                              colour::kGlyph);
        case 197:
            return WordStrip(QStringLiteral("Verify"), colour::kAccent);
        case 246:
            return WordStrip(QStringLiteral("Exit"), colour::kGlyph);
        case 269:
            return LargeStrip([](QPainter& p, const QRectF& box,
                                 const QColor& ink) { DrawResetArrow(p, box, ink, 2.0); },
                              colour::kAmber);
        default:
            return {};
    }
}

}  // namespace art
