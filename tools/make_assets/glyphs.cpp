/*
 * Draws vector glyphs with QPainter inside a box the caller gives: each function sizes its shape
 * from the box, so one glyph serves any pixel size, and takes its colours from the caller. The
 * helpers At and Part turn fractions of the box into points and rectangles, so shapes are written
 * in 0-to-1 coordinates. Line glyphs such as the globe, cross and envelope stroke with a round
 * pen; filled ones build a QPainterPath by union and subtraction and fill it once with no pen, so
 * cut-outs show the ground beneath. Each drawing function wraps its work in save and restore, so
 * pen, brush and clip changes never reach the caller.
 */
#include "glyphs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

#include "art_style.h"

namespace art {

namespace {

// A point given in fractions of the box.
QPointF At(const QRectF& box, double u, double v) {
    // Maps fractions of the box to a point: for a box at (10, 20) sized 16 x 16, u 0.25 and v 0.5
    // give (14, 28).
    return {box.left() + u * box.width(), box.top() + v * box.height()};
}

// A sub-rectangle whose corner and size are fractions of the box: Part(box, 0.12, 0, 0.76, 1) on
// an 18-px box starts 2.16 px in and is 13.68 px wide.
QRectF Part(const QRectF& box, double u, double v, double w, double h) {
    return {At(box, u, v), QSizeF(w * box.width(), h * box.height())};
}

// Round caps and joins keep stroke ends and corners soft at small sizes.
QPen RoundPen(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

void DrawGlobe(QPainter& p, const QRectF& box, const QColor& colour, double penWidth) {
    p.save();
    // Insetting by half the pen keeps the whole stroke inside the box.
    const double inset = penWidth / 2;
    const QRectF ball = box.adjusted(inset, inset, -inset, -inset);
    p.setPen(RoundPen(colour, penWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ball);
    // Meridian and the two side meridians as a narrow ellipse.
    p.drawLine(QPointF(ball.center().x(), ball.top()), QPointF(ball.center().x(), ball.bottom()));
    // The side meridians are one ellipse half the ball's width, inset a quarter of it on each
    // side.
    p.drawEllipse(ball.adjusted(ball.width() * 0.25, 0, -ball.width() * 0.25, 0));
    // Equator and two parallels, clipped to the ball.
    QPainterPath clip;
    clip.addEllipse(ball);
    // Clipping to the ball makes the three horizontal lines end at the outline; restore removes
    // the clip again.
    p.setClipPath(clip);
    p.drawLine(QPointF(ball.left(), ball.center().y()), QPointF(ball.right(), ball.center().y()));
    // The parallels sit 26 % of the height from the top and from the bottom.
    const double parallel = ball.height() * 0.26;
    p.drawLine(QPointF(ball.left(), ball.top() + parallel),
               QPointF(ball.right(), ball.top() + parallel));
    p.drawLine(QPointF(ball.left(), ball.bottom() - parallel),
               QPointF(ball.right(), ball.bottom() - parallel));
    p.restore();
}

void DrawHandset(QPainter& p, const QRectF& box, const QColor& colour) {
    // A receiver lying diagonally: ear cup top left, mouth cup bottom right,
    // the grip bowing towards the bottom left.
    QPainterPath grip;
    grip.moveTo(At(box, 0.26, 0.14));
    grip.cubicTo(At(box, 0.02, 0.34), At(box, 0.50, 1.00), At(box, 0.86, 0.76));
    QPainterPathStroker stroker;
    // The grip curve is stroked into a filled shape 17 % of the box wide, so it can be united with
    // the cups as one area.
    stroker.setWidth(box.width() * 0.17);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath shape = stroker.createStroke(grip);

    auto cup = [&](double u, double v, double angle) {
        QPainterPath pad;
        const double w = box.width() * 0.36;
        const double h = box.height() * 0.24;
        // Each cup is a rounded rectangle 36 % by 24 % of the box, built around the origin so
        // rotate turns it about its own centre after translate moves it to (u, v).
        pad.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), h * 0.45, h * 0.45);
        QTransform place;
        place.translate(At(box, u, v).x(), At(box, u, v).y());
        place.rotate(angle);
        return place.map(pad);
    };
    shape = shape.united(cup(0.30, 0.17, 40)).united(cup(0.83, 0.70, 40));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // simplified merges the overlapping grip and cups into one outline, so the fill has no inner
    // seams.
    p.drawPath(shape.simplified());
    p.restore();
}

void DrawCallWaves(QPainter& p, const QRectF& box, const QColor& colour, double penWidth) {
    p.save();
    p.setPen(RoundPen(colour, penWidth));
    p.setBrush(Qt::NoBrush);
    // Arcs around the top-right corner, opening towards the handset.
    const QPointF centre = At(box, 0.0, 1.0);
    for (double radius : {0.55, 0.95}) {
        // Radii are 0.55 and 0.95 of the width: 11 and 19 px on a 20-px box.
        const double r = radius * box.width();
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 10 * 16, 70 * 16);
    }
    p.restore();
}

void DrawEnvelope(QPainter& p, const QRectF& box, const QColor& colour, double penWidth) {
    p.save();
    const double inset = penWidth / 2;
    const QRectF body = box.adjusted(inset, inset, -inset, -inset);
    p.setPen(RoundPen(colour, penWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, penWidth * 1.2, penWidth * 1.2);
    QPainterPath flap;
    flap.moveTo(body.topLeft() + QPointF(penWidth * 0.6, penWidth * 0.6));
    // The flap is a V from just inside the top corners down to the centre at 58 % of the height.
    flap.lineTo(QPointF(body.center().x(), body.top() + body.height() * 0.58));
    flap.lineTo(body.topRight() + QPointF(-penWidth * 0.6, penWidth * 0.6));
    p.drawPath(flap);
    p.restore();
}

void DrawGear(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF c = box.center();
    const double outer = box.width() * 0.5;
    const double root = box.width() * 0.37;
    const double hole = box.width() * 0.15;
    const int teeth = 8;
    QPainterPath gear;
    // Eight teeth give 32 points, four per tooth: a root point, two outer points, another root
    // point. A step is 360° / 32 = 11.25°, and the first point starts half a step back.
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, valley; the top is narrower than the base.
        const double step = 2 * M_PI / (teeth * 4);
        const double angle = i * step - step / 2;
        const int phase = i % 4;
        const double r = (phase == 1 || phase == 2) ? outer : root;
        // The two top points move a quarter step towards each other, so a tooth's top spans half a
        // step, 5.625°, narrower than its base.
        const double shift = phase == 1 ? step * 0.25 : phase == 2 ? -step * 0.25 : 0.0;
        const QPointF point(c.x() + r * std::cos(angle + shift),
                            c.y() + r * std::sin(angle + shift));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    QPainterPath bore;
    bore.addEllipse(c, hole, hole);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Subtracting the bore leaves a hole of radius 15 % of the width through which the ground
    // shows.
    p.drawPath(gear.subtracted(bore));
    p.restore();
}

void DrawPhoneBook(QPainter& p, const QRectF& box, const QColor& colour) {
    const double r = box.width() * 0.1;
    QPainterPath book;
    // The cover is 76 % of the width from 12 % in; the three tabs at 22, 50 and 78 % down stick
    // out to 4 % from the left.
    book.addRoundedRect(Part(box, 0.12, 0.0, 0.76, 1.0), r, r);
    // The binding tabs on the left.
    for (double v : {0.22, 0.5, 0.78}) {
        QPainterPath tab;
        tab.addRoundedRect(Part(box, 0.04, v - 0.05, 0.18, 0.10), r * 0.4, r * 0.4);
        book = book.united(tab);
    }
    // The person on the cover is cut out, so the ground shows through.
    QPainterPath person;
    const double head = box.width() * 0.12;
    person.addEllipse(At(box, 0.53, 0.36), head, head);
    QPainterPath shoulders;
    const QRectF body = Part(box, 0.30, 0.58, 0.46, 0.40);
    shoulders.moveTo(body.left(), body.center().y());
    // From the left end of the middle line a sweep of -180° runs clockwise over the top to the
    // right end, giving the upper half ellipse; closeSubpath returns along the middle line.
    shoulders.arcTo(body, 180, -180);
    shoulders.closeSubpath();
    QPainterPath upper;
    upper.addRect(Part(box, 0.0, 0.0, 1.0, 0.80));
    // Intersected with the box's top 80 %, the shoulders end no lower than v 0.8 before joining
    // the head.
    person = person.united(shoulders.intersected(upper));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(book.subtracted(person));
    p.restore();
}

void DrawResetArrow(QPainter& p, const QRectF& box, const QColor& colour, double penWidth) {
    p.save();
    const double inset = penWidth / 2 + box.width() * 0.04;
    const QRectF ring = box.adjusted(inset, inset, -inset, -inset);
    p.setPen(RoundPen(colour, penWidth));
    p.setBrush(Qt::NoBrush);
    const double startDeg = 60;
    // Starting at 60° and sweeping 290° counter-clockwise leaves a 70° gap on the right, from 350°
    // round to 60°.
    const double spanDeg = 290;
    p.drawArc(ring, qRound(startDeg * 16), qRound(spanDeg * 16));
    // Arrow head at the start of the arc, pointing along it (counter-clockwise).
    const double a = qDegreesToRadians(startDeg);
    // The tip lies on the ring at 60°; the sine is subtracted because screen y grows downwards.
    const QPointF tip(ring.center().x() + ring.width() / 2 * std::cos(a),
                      ring.center().y() - ring.height() / 2 * std::sin(a));
    const double head = box.width() * 0.34;
    // `along` is the counter-clockwise tangent at the tip and `normal` points out from the ring's
    // centre.
    const QPointF along(-std::sin(a), -std::cos(a));  // tangent, clockwise direction reversed
    const QPointF normal(std::cos(a), -std::sin(a));
    QPolygonF arrow;
    // The head, 34 % of the width, has its base 0.2 head behind the tip and 0.55 head to each
    // side, and its point 0.75 head ahead along the tangent.
    arrow << tip - along * head * 0.2 + normal * head * 0.55 << tip + along * head * 0.75
          << tip - along * head * 0.2 - normal * head * 0.55;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(arrow);
    p.restore();
}

void DrawCross(QPainter& p, const QRectF& box, const QColor& colour, double penWidth) {
    p.save();
    p.setPen(RoundPen(colour, penWidth));
    // Corner to corner, so the cross spans the whole box, its round ends reaching half a pen
    // beyond it.
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    p.restore();
}

void DrawDash(QPainter& p, const QRectF& box, const QColor& colour, double penWidth) {
    p.save();
    p.setPen(RoundPen(colour, penWidth));
    p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    p.restore();
}

void DrawSimCard(QPainter& p, const QRectF& box, const QColor& colour, const QColor& chip) {
    p.save();
    // One corner is cut off at 32 % of the width; the other three are rounded by 10 % through
    // quadratic curves.
    const double cut = box.width() * 0.32;
    const double r = box.width() * 0.1;
    QPainterPath card;
    card.moveTo(box.left() + cut, box.top());
    card.lineTo(box.right() - r, box.top());
    card.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
    card.lineTo(box.right(), box.bottom() - r);
    card.quadTo(box.bottomRight(), QPointF(box.right() - r, box.bottom()));
    card.lineTo(box.left() + r, box.bottom());
    card.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - r));
    card.lineTo(box.left(), box.top() + cut);
    card.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(card);
    // The contact pad with its dividing lines.
    const QRectF pad = Part(box, 0.22, 0.38, 0.56, 0.44);
    p.setBrush(chip);
    p.drawRoundedRect(pad, r * 0.8, r * 0.8);
    // The dividers use the card colour, at least 0.8 px wide, so they read as gaps in the chip.
    p.setPen(QPen(colour, std::max(0.8, box.width() * 0.06)));
    p.drawLine(QPointF(pad.center().x(), pad.top()), QPointF(pad.center().x(), pad.bottom()));
    p.drawLine(QPointF(pad.left(), pad.center().y()), QPointF(pad.right(), pad.center().y()));
    p.restore();
}

void DrawHouse(QPainter& p, const QRectF& box, const QColor& colour) {
    QPainterPath house;
    house.moveTo(At(box, 0.5, 0.0));
    house.lineTo(At(box, 1.0, 0.46));
    house.lineTo(At(box, 0.86, 0.46));
    house.lineTo(At(box, 0.86, 1.0));
    house.lineTo(At(box, 0.14, 1.0));
    house.lineTo(At(box, 0.14, 0.46));
    house.lineTo(At(box, 0.0, 0.46));
    house.closeSubpath();
    QPainterPath door;
    door.addRect(Part(box, 0.40, 0.62, 0.20, 0.38));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(house.subtracted(door));
    p.restore();
}

void DrawSignalBars(QPainter& p, const QRectF& box, int level, const QColor& lit,
                    const QColor& unlit) {
    // Bars and gaps on whole pixels (gap = half a bar) keep the edges crisp.
    const int bars = 5;
    // Five bars and four half-width gaps share the width, so a bar is width / 7: a 14-px box gives
    // 2-px bars and 1-px gaps.
    const double barWidth = box.width() / (bars + (bars - 1) * 0.5);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        // Left and right edges are rounded separately so each bar starts and ends on a pixel.
        const double left = qRound(box.left() + i * barWidth * 1.5);
        const double right = qRound(box.left() + i * barWidth * 1.5 + barWidth);
        // Heights rise from 28 % of the box by 18 % per bar, reaching 100 % at the fifth.
        const double height = qRound(box.height() * (0.28 + 0.18 * i));
        const QRectF bar(left, box.bottom() - height, right - left, height);
        // `level` lights bars from the left: 3 lights three; 0 or less leaves all unlit, 5 or more
        // lights all.
        p.setBrush(i < level ? lit : unlit);
        const double radius = std::min(barWidth * 0.3, 1.0);
        p.drawRoundedRect(bar, radius, radius);
    }
    p.restore();
}

void DrawLetterBadge(QPainter& p, const QRectF& box, const QColor& fill, const QColor& ink,
                     const QString& letter) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const double radius = box.width() * 0.28;
    p.drawRoundedRect(box, radius, radius);
    p.setPen(ink);
    // The font is 72 % of the badge's height, and the text drops 0.3 px to sit centred.
    p.setFont(BoldSans(box.height() * 0.72));
    p.drawText(box.translated(0, 0.3), Qt::AlignCenter, letter);
    p.restore();
}

void DrawCrossBadge(QPainter& p, const QRectF& box, const QColor& fill, const QColor& ink) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(box);
    const double arm = box.width() * 0.27;
    // The cross fills 54 % of the badge around its centre, its pen 17 % of the width but never
    // under 1.2 px: a 10-px badge gives a 5.4-px cross at 1.7 px.
    DrawCross(p, QRectF(box.center() - QPointF(arm, arm), QSizeF(2 * arm, 2 * arm)), ink,
              std::max(1.2, box.width() * 0.17));
    p.restore();
}

void DrawBattery(QPainter& p, const QRectF& box, int level, int levels, const QColor& frame,
                 const QColor& fill) {
    p.save();
    // The pen is 12 % of the height, at least 1 px; the right 10 % of the width is kept for the
    // tip.
    const double pen = std::max(1.0, box.height() * 0.12);
    const double tip = box.width() * 0.1;
    // The shell is inset by half the pen so its outline stays inside the box.
    const QRectF shell(box.left() + pen / 2, box.top() + pen / 2, box.width() - tip - pen,
                       box.height() - pen);
    p.setPen(QPen(frame, pen));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(shell, pen * 1.4, pen * 1.4);
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    p.drawRoundedRect(QRectF(shell.right() + pen * 0.2, box.center().y() - box.height() * 0.2,
                             tip - pen * 0.2 + pen / 2, box.height() * 0.4),
                      pen * 0.5, pen * 0.5);
    const QRectF inside = shell.adjusted(pen * 1.2, pen * 1.2, -pen * 1.2, -pen * 1.2);
    const double cellGap = pen * 0.6;
    // `levels` cells with gaps of 0.6 pen share the inside: 20 px wide, 4 levels and a 1-px pen
    // give cells of (20 - 1.8) / 4 = 4.55 px.
    const double cell = (inside.width() - (levels - 1) * cellGap) / levels;
    p.setBrush(fill);
    // The first `level` cells are filled, from the left.
    for (int i = 0; i < level; ++i) {
        p.drawRect(
            QRectF(inside.left() + i * (cell + cellGap), inside.top(), cell, inside.height()));
    }
    p.restore();
}

void DrawProductMark(QPainter& p, const QRectF& box, bool muted) {
    p.save();
    QLinearGradient tile(box.topLeft(), box.bottomRight());
    // `muted` swaps the accent gradient for a grey-blue one.
    tile.setColorAt(0, muted ? QColor(112, 124, 146) : colour::kAccent);
    tile.setColorAt(1, muted ? QColor(70, 80, 98) : colour::kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    const double radius = box.width() * 0.24;
    p.drawRoundedRect(box, radius, radius);

    // A "Z" of three strokes; from 20 px on, two radio arcs leave its top
    // right corner.
    const QColor ink(255, 255, 255);
    // From 20 px wide the Z narrows, drops and thins to 13 % of the width to leave room for the
    // arcs; below that it is larger and 15 % thick.
    const bool withArcs = box.width() >= 20;
    const double stroke = box.width() * (withArcs ? 0.13 : 0.15);
    const double left = withArcs ? 0.22 : 0.26;
    const double right = withArcs ? 0.64 : 0.74;
    const double top = withArcs ? 0.38 : 0.28;
    const double bottom = withArcs ? 0.76 : 0.72;
    QPainterPath z;
    z.moveTo(At(box, left, top));
    z.lineTo(At(box, right - 0.04, top));
    z.lineTo(At(box, left + 0.02, bottom));
    z.lineTo(At(box, right, bottom));
    // Square caps and mitred joins keep the Z's ends and corners sharp.
    p.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(z);
    if (withArcs) {
        // The arcs centre just right of and above the Z's top-right end, with radii 13 % and 24 %
        // of the width, each from 8° spanning 74°.
        const QPointF corner = At(box, right + 0.02, top - 0.04);
        p.setPen(QPen(ink, box.width() * 0.075, Qt::SolidLine, Qt::RoundCap));
        for (double radius : {0.13, 0.24}) {
            const double r = radius * box.width();
            p.drawArc(QRectF(corner.x() - r, corner.y() - r, 2 * r, 2 * r), 8 * 16, 74 * 16);
        }
    }
    p.restore();
}

}  // namespace art
