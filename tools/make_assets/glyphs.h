// Vector glyphs drawn into a box: the building blocks of buttons, indicators
// and icons. Each scales with its box, so one drawing serves every size.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace art {

void DrawGlobe(QPainter& p, const QRectF& box, const QColor& colour, double penWidth);
void DrawHandset(QPainter& p, const QRectF& box, const QColor& colour);
// Two arcs beside a handset: the sound of an active call.
void DrawCallWaves(QPainter& p, const QRectF& box, const QColor& colour, double penWidth);
void DrawEnvelope(QPainter& p, const QRectF& box, const QColor& colour, double penWidth);
void DrawGear(QPainter& p, const QRectF& box, const QColor& colour);
void DrawPhoneBook(QPainter& p, const QRectF& box, const QColor& colour);
void DrawResetArrow(QPainter& p, const QRectF& box, const QColor& colour, double penWidth);
void DrawCross(QPainter& p, const QRectF& box, const QColor& colour, double penWidth);
void DrawDash(QPainter& p, const QRectF& box, const QColor& colour, double penWidth);
void DrawSimCard(QPainter& p, const QRectF& box, const QColor& colour, const QColor& chip);
void DrawHouse(QPainter& p, const QRectF& box, const QColor& colour);

// Five rising bars, the first `level` of them lit.
void DrawSignalBars(QPainter& p, const QRectF& box, int level, const QColor& lit,
                    const QColor& unlit);

// A round badge filled with `fill` and one bold letter on it.
void DrawLetterBadge(QPainter& p, const QRectF& box, const QColor& fill, const QColor& ink,
                     const QString& letter);
// A small round badge with a cross: "not available".
void DrawCrossBadge(QPainter& p, const QRectF& box, const QColor& fill, const QColor& ink);

// A battery outline with `level` of `levels` cells filled.
void DrawBattery(QPainter& p, const QRectF& box, int level, int levels, const QColor& frame,
                 const QColor& fill);

// The product mark: a cyan tile with a white "Z" and a radio arc.
void DrawProductMark(QPainter& p, const QRectF& box, bool muted);

}  // namespace art
