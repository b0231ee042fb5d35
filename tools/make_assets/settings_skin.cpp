// The settings panel: its skin (178), its page tabs and its worded buttons.
#include <QLinearGradient>
#include <QPainterPath>

#include "art_style.h"
#include "artwork.h"
#include "glyphs.h"
#include "ui/picture_table.h"

namespace art {

namespace {

constexpr double kCornerRadius = 12;
// The band the pages draw in; the labels paint RGB(240,240,240) over it.
const QRect kPageBand(5, 76, 335, 224);
const QColor kPageFill(240, 240, 240);

using Frame = ButtonFrame;

// A gradient fill, then two 1 px outlines; the half-pixel insets put each stroke on pixel centres,
// and each radius shrinks by its inset so the curves stay concentric with the outline.
void PaintPanelBody(QPainter& p, const QRectF& outline) {
    QPainterPath body;
    body.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    QLinearGradient shade(outline.topLeft(), outline.bottomLeft());
    shade.setColorAt(0, colour::kBodyTop);
    shade.setColorAt(1, colour::kBodyBottom);
    p.fillPath(body, shade);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour::kBodyHighlight, 1.0));
    p.drawRoundedRect(outline.adjusted(1.5, 1.5, -1.5, -1.5), kCornerRadius - 1.5,
                      kCornerRadius - 1.5);
    p.setPen(QPen(colour::kBodyEdge, 1.0));
    p.drawRoundedRect(outline.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5,
                      kCornerRadius - 0.5);
}

void PaintTitle(QPainter& p) {
    const QRectF mark(12, 8, 22, 22);
    DrawProductMark(p, mark, false);
    // The title text starts 8 px right of the mark, at x 42.
    p.setFont(WordmarkFont(15, QFont::Bold));
    p.setPen(colour::kGlyph);
    p.drawText(QRectF(mark.right() + 8, 4, 200, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Zanto 설정"));
}

void PaintPageBand(QPainter& p) {
    // Inset by half a pixel so the 1 px outline falls on whole pixels.
    const QRectF band = QRectF(kPageBand).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kPageFill);
    // Filled with no pen first, then outlined in the same rectangle with no brush.
    p.drawRoundedRect(band, 4, 4);
    p.setPen(QPen(colour::kBodyEdge, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(band, 4, 4);
}

// The largest bold size, from `start` down, at which `word` fits `width`.
QFont FittedFont(QPainter& p, const QString& word, double start, double width) {
    // This first font is returned only when `start` is 6 or less, as then the loop never runs.
    QFont font = BoldSans(start);
    // Tries `start`, then steps of 0.5 down, stopping at the first size that fits; if none does,
    // the 6.5 size comes back. It leaves that font set on the painter.
    for (double size = start; size > 6; size -= 0.5) {
        font = BoldSans(size);
        p.setFont(font);
        if (p.fontMetrics().horizontalAdvance(word) <= width) break;
    }
    return font;
}

// Three frames of `frameWidth` x `height`; the pressed frame is also the
// current-page look of a tab, so it carries the accent underline.
QImage WordedStrip(const QString& word, int frameWidth, int height, const QColor& ink,
                   bool accentWhenPressed) {
    // One frame per button state side by side; a frame's x offset is its enum value times
    // `frameWidth`.
    QImage strip = NewCanvas(frameWidth * zui::kButtonFrameCount, height);
    QPainter p(&strip);
    PrepareSmooth(p);
    // Fitted once, with 3 px spare on each side, so all three frames show the word at the same
    // size.
    const QFont font = FittedFont(p, word, 11, frameWidth - 6);
    for (Frame frame : {Frame::Normal, Frame::Hover, Frame::Pressed}) {
        const QRectF face(static_cast<int>(frame) * frameWidth, 0, frameWidth, height);
        PaintButtonFace(p, face, frame, 5);
        if (!word.isEmpty()) {
            p.setFont(font);
            // Hover lightens the ink 35% toward white; Pressed uses the accent only for tabs;
            // otherwise the plain ink.
            const QColor pen = frame == Frame::Hover ? Mix(ink, Qt::white, 0.35)
                               : frame == Frame::Pressed && accentWhenPressed ? colour::kAccent
                                                                              : ink;
            p.setPen(pen);
            // The pressed word drops 1 px to look pushed in.
            p.drawText(face.translated(0, frame == Frame::Pressed ? 1 : 0), Qt::AlignCenter, word);
        }
        if (frame == Frame::Pressed && accentWhenPressed) {
            p.setPen(QPen(colour::kAccent, 2.0));
            // The underline runs 8 px in from each side of the frame, 3 px above its bottom.
            p.drawLine(QPointF(face.left() + 8, height - 3), QPointF(face.right() - 8, height - 3));
        }
    }
    p.end();
    return strip;
}

// An id with no tab word gives an empty string, which makes DrawSettingsStrip return a null image.
QString TabWord(int id) {
    switch (id) {
        case 240:
            return QStringLiteral("사용자");
        case 241:
            return QStringLiteral("USIM");
        case 242:
            return QStringLiteral("Advance");
        case 243:
            return QStringLiteral("Basic");
        case 244:
            return QStringLiteral("ETC");
        case 245:
            return QStringLiteral("About");
        case 266:
            return QStringLiteral("EF");
        default:
            return {};
    }
}

}  // namespace

QImage DrawSettingsSkin() {
    QImage canvas = NewCanvas(zui::kSettingsPanelWidth, zui::kSettingsPanelHeight);
    QPainter p(&canvas);
    PrepareSmooth(p);
    PaintPanelBody(p, QRectF(canvas.rect()));
    PaintTitle(p);
    PaintPageBand(p);
    p.end();
    return FlattenOverKey(canvas);
}

QImage DrawSettingsStrip(int id) {
    if (id == 179) {
        // A plain face: the buttons that use it write their own word on it.
        return WordedStrip(QString(), zui::kPanelButtonFrameWidth, zui::kPanelButtonFrameHeight,
                           colour::kGlyph, false);
    }
    if (id == 248) {
        return WordedStrip(QStringLiteral("닫기"), zui::kPanelButtonFrameWidth,
                           zui::kPanelButtonFrameHeight, colour::kGlyph, false);
    }
    const QString word = TabWord(id);
    // A null image lets the caller try its other drawers for this id.
    if (word.isEmpty()) return {};
    return WordedStrip(word, zui::kPanelTabFrameWidth, zui::kPanelTabFrameHeight, colour::kGlyph,
                       true);
}

}  // namespace art
