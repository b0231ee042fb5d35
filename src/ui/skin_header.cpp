/*
 * Header view that paints each section itself: a Windows-style button face filled with
 * headerColour_, and the model's DisplayRole title centred in white on one line. SetHeaderColour
 * stores the colour and repaints. The font is fixed in the constructor.
 */
#include "ui/skin_header.h"

#include <qdrawutil.h>

#include <QPainter>

#include "ui/font_mapping.h"

namespace zui {

CSkinHeader::CSkinHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setFont(WindowsFont(WindowsFontSpec{QStringLiteral("MS Sans Serif"), 14, 600}));
    setSectionsClickable(true);
}

void CSkinHeader::SetHeaderColour(const QColor& colour) {
    headerColour_ = colour;
    // The sections are painted on the viewport, so updating it is what redraws them in the new
    // colour.
    viewport()->update();
}

void CSkinHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    // The painter is shared with the other sections, so the font and pen set below are undone by
    // restore().
    painter->save();
    // A button face whose light and dark edges derive from the header colour.
    QPalette face(headerColour_);
    face.setColor(QPalette::Button, headerColour_);
    const QBrush fill(headerColour_);
    qDrawWinButton(painter, rect, face, false, &fill);
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                : QString();
    painter->setFont(font());
    painter->setPen(TextColour());
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
    painter->restore();
}

}  // namespace zui
