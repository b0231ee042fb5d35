/*
 * A label widget that fills its whole rect with one colour and draws its text over it. At paint
 * time the alignment mode picks a Windows draw format: a fixed one for Centred, Left and Right, or
 * drawFormat_ for StoredFormat. TextFlagsForDrawFormat then maps that format to Qt flags. The font
 * comes from a WindowsFontSpec, and every setter schedules a repaint.
 */
#include "ui/skin_label.h"

#include <QPainter>

namespace zui {

namespace {

unsigned DrawFormatForAlignment(LabelAlignment alignment, unsigned storedFormat) {
    using namespace draw_text;
    switch (alignment) {
        case LabelAlignment::Left:
            return kLeft | kVCenter | kSingleLine;
        case LabelAlignment::Right:
            return kRight | kVCenter | kSingleLine;
        case LabelAlignment::StoredFormat:
            return storedFormat;
        case LabelAlignment::Centred:
        // Any other value, such as an int cast to the enum, draws centred.
        default:
            return kCenter | kVCenter | kSingleLine;
    }
}

}  // namespace

int TextFlagsForDrawFormat(unsigned format) {
    using namespace draw_text;
    int flags = 0;
    // kCenter is tested before kRight, so a format with both is centred. kLeft is zero, so left
    // alignment is simply the absence of both.
    if (format & kCenter) {
        flags |= Qt::AlignHCenter;
    } else if (format & kRight) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    // Without kSingleLine the vertical bits are ignored. For example, kDefaultDrawFormat (kCenter
    // | kVCenter) gives AlignHCenter | AlignTop | TextShowMnemonic.
    if (format & kSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & kVCenter) {
            flags |= Qt::AlignVCenter;
        } else if (format & kBottom) {
            flags |= Qt::AlignBottom;
        } else {
            flags |= Qt::AlignTop;
        }
    } else {
        flags |= Qt::AlignTop;
        if (format & kWordBreak) flags |= Qt::TextWordWrap;
    }
    if (!(format & kNoPrefix)) flags |= Qt::TextShowMnemonic;
    return flags;
}

CSkinLabel::CSkinLabel(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(WindowsFont(fontSpec_));
}

void CSkinLabel::SetText(const QString& text) {
    // left() counts UTF-16 units. If the cut falls inside a surrogate pair, the lone high half is
    // dropped, leaving 1022 units.
    QString kept = text.left(kMaxTextLength);
    // Never keep half of a surrogate pair.
    if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
    // Setting the same text again does not trigger a repaint.
    if (kept == text_) return;
    text_ = kept;
    update();
}

void CSkinLabel::SetAlignment(LabelAlignment alignment) {
    alignment_ = alignment;
    update();
}

void CSkinLabel::SetDrawFormat(unsigned format) {
    drawFormat_ = format;
    update();
}

int CSkinLabel::TextFlags() const {
    return TextFlagsForDrawFormat(DrawFormatForAlignment(alignment_, drawFormat_));
}

void CSkinLabel::SetColours(const QColor& background, const QColor& text) {
    background_ = background;
    textColour_ = text;
    update();
}

void CSkinLabel::SetFontDescription(const WindowsFontSpec& font) {
    fontSpec_ = font;
    setFont(WindowsFont(fontSpec_));
    update();
}

void CSkinLabel::SetFontWeight(int weight) {
    fontSpec_.weight = weight;
    // The whole font is rebuilt from the spec, so a weight change takes the same path as a full
    // font change.
    SetFontDescription(fontSpec_);
}

void CSkinLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    // The background is painted even when there is no text.
    if (text_.isEmpty()) return;
    painter.setFont(font());
    painter.setPen(textColour_);
    painter.drawText(rect(), TextFlags(), text_);
}

}  // namespace zui
