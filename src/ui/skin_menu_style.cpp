/*
 * Proxy style that makes CSkinMenu flat. It zeroes the menu frame and margins, sizes items with
 * CSkinMenu::ItemSize and gives separators a height of 5. It fills the panel and empty areas with
 * the menu background and paints items and separators with the helpers below. drawControl wraps
 * those helpers in save/restore because they change the pen, brush and font. Every other element,
 * metric and content type goes to the base style.
 */
#include "ui/skin_menu_style.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

#include "ui/skin_menu.h"

namespace zui {

namespace {

constexpr int kSeparatorHeight = 5;

void PaintSeparator(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, CSkinMenu::BackgroundColour());
    painter.setPen(CSkinMenu::DisabledTextColour());
    // The line runs across the middle row, inset by kTextIndent on both sides. A 5-pixel separator
    // at top 0 has its line at y = 2.
    const int y = rect.center().y();
    painter.drawLine(rect.left() + CSkinMenu::kTextIndent, y, rect.right() - CSkinMenu::kTextIndent,
                     y);
}

void PaintItem(QPainter& painter, const QStyleOptionMenuItem& item) {
    const QRect rect = item.rect;
    painter.fillRect(rect, CSkinMenu::BackgroundColour());
    const bool enabled = item.state & QStyle::State_Enabled;
    // NoBrush keeps the fill visible inside the frame. The rect is shrunk by one pixel on the
    // right and bottom so the 1-pixel outline stays within the item.
    if (item.state & QStyle::State_Selected) {
        painter.setPen(CSkinMenu::SelectionFrameColour());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setFont(item.font);
    painter.setPen(enabled ? CSkinMenu::TextColour() : CSkinMenu::DisabledTextColour());
    // The text is inset 5 pixels from the left and top. A 20-pixel item therefore leaves 15 pixels
    // for the line.
    const QRect textRect = rect.adjusted(CSkinMenu::kTextIndent, CSkinMenu::kTextIndent, 0, 0);
    painter.drawText(textRect,
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic |
                         Qt::TextExpandTabs,
                     item.text);
}

}  // namespace

SkinMenuStyle::SkinMenuStyle() = default;

int SkinMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
        case PM_MenuPanelWidth:
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            // With no frame or margins, the panel is exactly the stack of item sizes.
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize SkinMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // qstyleoption_cast yields null when the option is not a menu-item option; such a call falls
    // through to the base style.
    if (type != CT_MenuItem || item == nullptr) {
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A separator keeps the width it is offered and is always 5 pixels high.
        return QSize(size.width(), kSeparatorHeight);
    }
    // The offered size is ignored; the item size comes from its text and font alone.
    return CSkinMenu::ItemSize(item->text, item->font);
}

void SkinMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        painter->fillRect(option->rect, CSkinMenu::BackgroundColour());
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SkinMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    // Handled before the cast because the empty area is not described by a menu-item option.
    if (element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, CSkinMenu::BackgroundColour());
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        PaintSeparator(*painter, item->rect);
    } else {
        PaintItem(*painter, *item);
    }
    painter->restore();
}

}  // namespace zui
