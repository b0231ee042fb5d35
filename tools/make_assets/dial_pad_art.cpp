// The dial pad's pictures: its skin (249), shaped by the pad's own key value,
// and its keys (158 to 174), each a strip of normal, hover and pressed
// frames in the main window's look.
#include <QLinearGradient>
#include <QPainterPath>

#include "art_style.h"
#include "artwork.h"
#include "glyphs.h"
#include "ui/picture_table.h"

namespace art {

namespace {

// Corner radius of the pad's outline; the body fill and both edge lines derive their radii from
// it.
constexpr int kCorner = 14;
// Where the pad's controls sit (the dialog's layout): the call keys' row,
// the digit keys' block and the ring-volume row.
constexpr QRect kCallRow{12, 34, 159, 36};
constexpr QRect kKeyBlock{12, 98, 147, 108};
constexpr QRect kRingRow{40, 217, 120, 20};

using Frame = ButtonFrame;

// Unpacks kDialPadSkinKey as 0xRRGGBB into an opaque QRgb: a value of 0x102030 gives red 0x10,
// green 0x20, blue 0x30.
QRgb PadKey() {
    return qRgb((zui::kDialPadSkinKey >> 16) & 0xFF, (zui::kDialPadSkinKey >> 8) & 0xFF,
                zui::kDialPadSkinKey & 0xFF);
}

// As FlattenOverKey, for the pad's key value.
QImage FlattenOverPadKey(const QImage& shaped) {
    // Turns the painted pad into an opaque picture: pixels under half cover (alpha below 128)
    // become the key, all others keep their colour channels with alpha dropped. Converting to
    // plain ARGB32 first gives channel values not scaled by alpha.
    const QImage source = shaped.convertToFormat(QImage::Format_ARGB32);
    QImage flat(source.size(), QImage::Format_RGB32);
    const QRgb key = PadKey();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(in[x]) < 128) {
                out[x] = key;
                continue;
            }
            QRgb opaque = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            // A drawn pixel that matches the key exactly is raised by one in each channel, so it
            // is not read as outside the pad.
            if (opaque == key) opaque = qRgb(qRed(key) + 1, qGreen(key) + 1, qBlue(key) + 1);
            out[x] = opaque;
        }
    }
    return flat;
}

// A recessed well: a flat fill, then a 1-px edge shading from black at alpha 150 on top to white
// at alpha 50 at the bottom, so it reads as set into the body.
void PaintWell(QPainter& p, const QRectF& r, double radius, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    QLinearGradient edge(r.topLeft(), r.bottomLeft());
    edge.setColorAt(0, QColor(0, 0, 0, 150));
    edge.setColorAt(1, QColor(255, 255, 255, 50));
    p.setPen(QPen(QBrush(edge), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

void PaintBody(QPainter& p, const QRectF& outline) {
    QPainterPath body;
    body.addRoundedRect(outline, kCorner, kCorner);
    // The body is filled with a vertical gradient before the two outlines, which are drawn over
    // its rim.
    QLinearGradient shade(outline.topLeft(), outline.bottomLeft());
    shade.setColorAt(0, colour::kBodyTop);
    shade.setColorAt(1, colour::kBodyBottom);
    p.fillPath(body, shade);
    p.setPen(QPen(colour::kBodyHighlight, 1.0));
    p.setBrush(Qt::NoBrush);
    // Each outline's radius shrinks by its inset, 1.5 for the inner highlight and 0.5 for the
    // outer edge, so both stay concentric with the filled body.
    p.drawRoundedRect(outline.adjusted(1.5, 1.5, -1.5, -1.5), kCorner - 1.5, kCorner - 1.5);
    p.setPen(QPen(colour::kBodyEdge, 1.0));
    p.drawRoundedRect(outline.adjusted(0.5, 0.5, -0.5, -0.5), kCorner - 0.5, kCorner - 0.5);
}

void PaintTitle(QPainter& p) {
    // A 16-px handset at (14, 9), then the title from x 36, left-aligned and centred in the 22-px
    // box height.
    DrawHandset(p, QRectF(14, 9, 16, 16), colour::kAccent);
    p.setPen(colour::kGlyph);
    p.setFont(WordmarkFont(12, QFont::Bold));
    p.drawText(QRectF(36, 6, 100, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Dial pad"));
}

// A speaker grille between the call keys and the digits.
void PaintGrille(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kGroove);
    // Three staggered rows of 13 dots 8 px apart, odd rows shifted 4 px; rows at y 78.5, 83.5 and
    // 88.5 fall between kCallRow, which ends at 70, and kKeyBlock, which starts at 98. The .5
    // offsets centre each dot on a pixel.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 13; ++column)
            p.drawEllipse(QPointF(40.5 + column * 8 + (row % 2) * 4, 78.5 + row * 5), 1.4, 1.4);
}

// The ring-volume row: its two buttons and the level label sit in this well.
void PaintRingRow(QPainter& p) {
    // Inset by half a pixel like the other wells so the edge pen lands on whole pixels.
    PaintWell(p, QRectF(kRingRow).adjusted(0.5, 0.5, -0.5, -0.5), 9, colour::kGroove);
}

QImage DrawSkin() {
    const QRectF outline(0, 0, zui::kDialPadWidth, zui::kDialPadHeight);
    QImage canvas = NewCanvas(zui::kDialPadWidth, zui::kDialPadHeight);
    QPainter p(&canvas);
    PrepareSmooth(p);
    // Body first, then wells and grille over it; flattening last turns whatever the rounded
    // outline leaves below half cover, such as the corners, into the pad key.
    PaintBody(p, outline);
    PaintTitle(p);
    PaintWell(p, QRectF(kCallRow).adjusted(0.5, 0.5, -0.5, -0.5), 8, colour::kRail);
    PaintGrille(p);
    PaintWell(p, QRectF(kKeyBlock).adjusted(0.5, 0.5, -0.5, -0.5), 8, colour::kRail);
    PaintRingRow(p);
    p.end();
    return FlattenOverPadKey(canvas);
}

// Three frames of `width` x `height` with `text` in `ink`.
QImage KeyStrip(int width, int height, const QString& text, const QColor& ink, double fontSize) {
    QImage strip = NewCanvas(width * zui::kButtonFrameCount, height);
    QPainter p(&strip);
    PrepareSmooth(p);
    p.setFont(BoldSans(fontSize));
    for (Frame frame : {Frame::Normal, Frame::Hover, Frame::Pressed}) {
        const QRectF face(static_cast<int>(frame) * width, 0, width, height);
        // The face radius is a third of the height, 10 px for a 30-px key.
        PaintButtonFace(p, face, frame, height / 3.0);
        p.setPen(frame == Frame::Hover ? Mix(ink, Qt::white, 0.35) : ink);
        const double sink = frame == Frame::Pressed ? 1 : 0;
        p.drawText(face.translated(0, sink), Qt::AlignCenter, text);
    }
    p.end();
    return strip;
}

// A round ring-volume button with a minus or plus.
QImage RingStrip(bool up) {
    const int s = zui::kRingButtonFrame;
    QImage strip = NewCanvas(s * zui::kButtonFrameCount, s);
    QPainter p(&strip);
    PrepareSmooth(p);
    for (Frame frame : {Frame::Normal, Frame::Hover, Frame::Pressed}) {
        const QRectF face(static_cast<int>(frame) * s, 0, s, s);
        p.setPen(QPen(colour::kButtonEdge, 1.0));
        // Hover and pressed share kButtonHoverTop, so only the normal frame differs, and the sign
        // has no sink.
        p.setBrush(frame == Frame::Normal ? colour::kButtonTop : colour::kButtonHoverTop);
        p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(colour::kGlyph, 1.2));
        const QPointF c = face.center();
        // A 5-px minus bar through the centre; `up` adds the same bar upright to make a plus.
        p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
        if (up) p.drawLine(c - QPointF(0, 2.5), c + QPointF(0, 2.5));
    }
    p.end();
    return strip;
}

}  // namespace

QImage DrawDialPadSkin() {
    return DrawSkin();
}

QImage DrawDialPadKey(int id) {
    const int w = zui::kDialKeyWidth;
    const int h = zui::kDialKeyHeight;
    // Ids 161 to 169 are the digit keys 1 to 9, each labelled id - 160: 165 shows "5".
    if (id >= 161 && id <= 169)
        return KeyStrip(w, h, QString::number(id - 160), colour::kGlyph, 12);
    // The call and clear keys take their own sizes, while 0, * and # share the digit keys' size;
    // any other id gives a null QImage.
    switch (id) {
        case 158:
            return KeyStrip(zui::kCallKeyWidth, zui::kCallKeyHeight, QStringLiteral("SEND"),
                            colour::kGreen, 11);
        case 172:
            return KeyStrip(zui::kCallKeyWidth, zui::kCallKeyHeight, QStringLiteral("END"),
                            colour::kRed, 11);
        case 171:
            return KeyStrip(zui::kClearKeyWidth, zui::kCallKeyHeight, QStringLiteral("C"),
                            colour::kAmber, 12);
        case 160:
            return KeyStrip(w, h, QStringLiteral("0"), colour::kGlyph, 12);
        case 170:
            return KeyStrip(w, h, QStringLiteral("*"), colour::kAccent, 13);
        case 159:
            return KeyStrip(w, h, QStringLiteral("#"), colour::kAccent, 12);
        case 173:
            return RingStrip(false);
        case 174:
            return RingStrip(true);
        default:
            return {};
    }
}

}  // namespace art
