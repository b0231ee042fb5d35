// Status indicators of the main window's display row: light glyphs on a
// transparent ground, made to sit on the dark display.
#include <algorithm>
#include <iterator>

#include "art_style.h"
#include "artwork.h"
#include "glyphs.h"
#include "ui/picture_table.h"

namespace art {

namespace {

// Linear search of the resource table; a null result makes DrawIndicator return a null image, so
// only listed ids get a canvas, sized from the table.
const zui::BitmapEntry* Entry(int id) {
    for (const auto& entry : zui::kBitmaps) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The position of the id in kSignalBitmapByLevel is the number of lit bars, so the first entry
// draws level 0; -1 means the id is not a signal picture.
int SignalLevelOf(int id) {
    const auto& levels = zui::kSignalBitmapByLevel;
    const auto found = std::find(levels.begin(), levels.end(), id);
    return found == levels.end() ? -1 : static_cast<int>(std::distance(levels.begin(), found));
}

// 31 x 19: the bars fill 28 x 17 from the bottom left.
const QRectF kBarsBox(2, 1, 28, 17);

void PaintSignal(QPainter& p, int level) {
    DrawSignalBars(p, kBarsBox, level, colour::kAccent, colour::kInactive);
}

void PaintNoNetwork(QPainter& p) {
    DrawSignalBars(p, kBarsBox, 0, colour::kAccent, colour::kInactive);
    // Drawn after the bars so the red cross badge covers their top-left corner rather than sitting
    // under it.
    DrawCrossBadge(p, QRectF(1, 1, 10, 10), colour::kRed, Qt::white);
}

const QRectF kBadgeBox(1.5, 1.5, 16, 16);

void PaintNetworkMode(QPainter& p, int id) {
    switch (id) {
        case 262:  // home network
            p.setPen(Qt::NoPen);
            p.setBrush(colour::kAccentDeep);
            // An accent tile with a white house, unlike the other modes, which use a letter badge.
            p.drawRoundedRect(kBadgeBox, 4.5, 4.5);
            DrawHouse(p, QRectF(4.5, 4, 10, 10.5), Qt::white);
            break;
        case 263:  // another operator's network: roaming
            DrawLetterBadge(p, kBadgeBox, colour::kAmber, QColor(40, 28, 0), QStringLiteral("R"));
            break;
        case 264:  // another radio system
            DrawLetterBadge(p, kBadgeBox, QColor(129, 120, 230), Qt::white, QStringLiteral("G"));
            break;
        // DrawIndicator passes only 262, 263, 264 and 275 here, so this branch is reached for 275
        // alone.
        default:  // 275: no network
            p.setPen(QPen(colour::kInactive, 1.5));
            p.setBrush(Qt::NoBrush);
            // A quarter-pixel inset keeps the 1.5 px outline inside kBadgeBox.
            p.drawRoundedRect(kBadgeBox.adjusted(0.25, 0.25, -0.25, -0.25), 4.5, 4.5);
            DrawDash(p, QRectF(6, 6, 7, 7), colour::kGlyphDim, 1.6);
            break;
    }
}

void PaintCall(QPainter& p, int id) {
    // Only 145 gets the green handset with sound waves; the other id passed here (143) gets a dim
    // handset moved to the centre, with no waves.
    if (id == 145) {
        DrawHandset(p, QRectF(1, 4, 14, 14), colour::kGreen);
        DrawCallWaves(p, QRectF(9, 1, 9, 9), colour::kGreen, 1.4);
    } else {
        DrawHandset(p, QRectF(2.5, 2.5, 14, 14), colour::kGlyphDim);
    }
}

const QRectF kEnvelopeBox(1.5, 4, 17, 12);

void PaintMessage(QPainter& p, int id) {
    switch (id) {
        case 144:  // a new message
            DrawEnvelope(p, kEnvelopeBox, colour::kGlyph, 1.4);
            // The dark ring around the accent dot parts it from the envelope's outline where the
            // two overlap.
            p.setPen(QPen(QColor(12, 17, 26), 1.5));
            p.setBrush(colour::kAccent);
            p.drawEllipse(QRectF(15, 1, 8, 8));
            break;
        case 223:  // several waiting: a second envelope behind the first
            DrawEnvelope(p, QRectF(5.5, 1.5, 17, 12), colour::kGlyphDim, 1.3);
            p.setPen(Qt::NoPen);
            // A dark plate between the two envelopes hides the back envelope's lines wherever the
            // front one covers them.
            p.setBrush(QColor(12, 17, 26));
            p.drawRoundedRect(QRectF(0.5, 5, 19, 14), 2, 2);
            DrawEnvelope(p, QRectF(1.5, 6, 17, 12), colour::kGlyph, 1.4);
            break;
        default:  // 222: the store is full
            DrawEnvelope(p, kEnvelopeBox, colour::kRed, 1.4);
            DrawLetterBadge(p, QRectF(14, 0.5, 9.5, 9.5), colour::kRed, Qt::white,
                            QStringLiteral("!"));
            break;
    }
}

void PaintCharge(QPainter& p, int id) {
    // The level is one plus the id's position in the list, so 225 gives 1, 226 gives 2, 228 gives
    // 3 and 227 gives 4; the order is 228 before 227.
    int level = 1;
    for (int candidate : {225, 226, 228, 227}) {
        if (candidate == id) break;
        ++level;
    }
    // Level 1 is red, 2 amber, 3 and 4 green.
    const QColor fill = level == 1 ? colour::kRed : level == 2 ? colour::kAmber : colour::kGreen;
    DrawBattery(p, QRectF(0, 2, 17, 10), level, 4, colour::kGlyph, fill);
}

}  // namespace

QImage DrawIndicator(int id) {
    const zui::BitmapEntry* entry = Entry(id);
    if (entry == nullptr) return {};
    QImage canvas = NewCanvas(entry->width, entry->height);
    QPainter p(&canvas);
    PrepareSmooth(p);
    // Signal ids are tried first, before the fixed ids below.
    const int level = SignalLevelOf(id);
    if (level >= 0) {
        PaintSignal(p, level);
    } else if (id == zui::kNoNetworkSignalBitmap) {
        PaintNoNetwork(p);
    } else if (id == 262 || id == 263 || id == 264 || id == 275) {
        PaintNetworkMode(p, id);
    } else if (id == 143 || id == 145) {
        PaintCall(p, id);
    } else if (id == 144 || id == 223 || id == 222) {
        PaintMessage(p, id);
    } else if (id == 225 || id == 226 || id == 227 || id == 228) {
        PaintCharge(p, id);
    } else if (id == 229) {
        DrawSimCard(p, QRectF(4, 1.5, 12, 16), colour::kGlyphDim, QColor(226, 181, 74));
    } else {
        // An id listed in the table but not drawn here yields a null image.
        return {};
    }
    p.end();
    return canvas;
}

}  // namespace art
