/*
 * Paints the terminal's window icon in code at 16, 32 and 48 pixels and puts the three pixmaps
 * into one QIcon. Each size is drawn on its own pixel grid: a rounded dark screen with a grey
 * border and a white ">_" prompt.
 */
#include "gui/atterm/terminal_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace atterm {

namespace {

QPixmap DrawIcon(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every measure scales with the icon. At size 48, edge is 3 and the screen is the rectangle
    // (3, 6, 42, 36). At size 16, edge is 1 and the screen is (1, 2, 14, 12).
    const qreal edge = size / 16.0;
    const QRectF screen(edge, edge * 2, size - 2 * edge, size - 4 * edge);
    painter.setPen(QPen(QColor(120, 130, 140), edge));
    painter.setBrush(QColor(0, 0, 1));
    painter.drawRoundedRect(screen, edge * 1.5, edge * 1.5);

    // ">_" in the screen's top left corner.
    QPen prompt(QColor(255, 255, 255), qMax<qreal>(1.0, size / 12.0), Qt::SolidLine, Qt::RoundCap,
                Qt::RoundJoin);
    painter.setPen(prompt);
    painter.setBrush(Qt::NoBrush);
    // The prompt's inset and its step are both 0.16 of the size, 7.68 pixels at 48. The chevron is
    // two steps tall, and the underline runs from 1.5 to 3 steps right on the chevron's bottom
    // line.
    const qreal left = screen.left() + size * 0.16;
    const qreal top = screen.top() + size * 0.16;
    const qreal step = size * 0.16;
    QPainterPath arrow;
    arrow.moveTo(left, top);
    arrow.lineTo(left + step, top + step);
    arrow.lineTo(left, top + 2 * step);
    painter.drawPath(arrow);
    painter.drawLine(QPointF(left + step * 1.5, top + 2 * step),
                     QPointF(left + step * 3.0, top + 2 * step));
    return picture;
}

}  // namespace

QIcon TerminalIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(DrawIcon(size));
    return icon;
}

}  // namespace atterm
