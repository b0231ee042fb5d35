// Dialog templates give positions in dialog units: a quarter of the dialog
// font's average character width horizontally, an eighth of its height
// vertically. This converts them to pixels for a given font.
#pragma once

#include <QFont>
#include <QRect>

namespace zui {

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& dialogFont);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int width, int height) const;

    int BaseWidth() const { return baseWidth_; }
    int BaseHeight() const { return baseHeight_; }

  private:
    int baseWidth_;
    int baseHeight_;
};

}  // namespace zui
