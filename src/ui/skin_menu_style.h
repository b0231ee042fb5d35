// The style that draws CSkinMenu: sizes and paints its items and its panel,
// leaves everything else to the application style.
#pragma once

#include <QProxyStyle>

namespace zui {

class SkinMenuStyle : public QProxyStyle {
    Q_OBJECT
  public:
    SkinMenuStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace zui
