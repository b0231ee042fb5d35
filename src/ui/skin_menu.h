// The owner-drawn pop-up menu: flat items on a light blue background, grey
// text, the selected item framed in the inverse colour.
#pragma once

#include <QMenu>
#include <QSize>
#include <QString>

namespace zui {

class CSkinMenu : public QMenu {
    Q_OBJECT
  public:
    static constexpr int kItemHeight = 20;
    // Per character, a double-byte character counting as two.
    static constexpr int kWidthPerCharacter = 6;
    static constexpr int kTextIndent = 5;

    static QColor BackgroundColour() { return QColor(214, 224, 242); }
    static QColor SelectionFrameColour();
    static QColor TextColour() { return QColor(120, 120, 120); }
    static QColor DisabledTextColour() { return QColor(192, 192, 192); }

    explicit CSkinMenu(QWidget* parent = nullptr);
    explicit CSkinMenu(const QString& title, QWidget* parent = nullptr);

    // The size of an item with `text` in `font`: 6 pixels per character, but
    // never narrower than the indented text, so a wide font is not clipped.
    static QSize ItemSize(const QString& text, const QFont& font);
};

}  // namespace zui
