/*
 * Pop-up menu that gets its own SkinMenuStyle and a bold font at construction. Its colours and
 * item size are static, so the style can ask for them while painting and sizing. The selection
 * frame colour is computed as the inverse of the background.
 */
#include "ui/skin_menu.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/cp949_length.h"
#include "ui/font_mapping.h"
#include "ui/skin_menu_style.h"

namespace zui {

namespace {

void ApplyMenuLook(CSkinMenu& menu) {
    // Parented to the menu so the style is deleted with it; QWidget::setStyle does not take
    // ownership.
    auto* style = new SkinMenuStyle;
    style->setParent(&menu);
    menu.setStyle(style);
    menu.setFont(WindowsFont(WindowsFontSpec{QStringLiteral("MS Sans Serif"), -11, 600}));
}

}  // namespace

QColor CSkinMenu::SelectionFrameColour() {
    const QColor background = BackgroundColour();
    // Each channel is inverted, so the background (214,224,242) gives a frame of (41,31,13).
    return QColor(255 - background.red(), 255 - background.green(), 255 - background.blue());
}

CSkinMenu::CSkinMenu(QWidget* parent) : QMenu(parent) {
    ApplyMenuLook(*this);
}

CSkinMenu::CSkinMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    ApplyMenuLook(*this);
}

QSize CSkinMenu::ItemSize(const QString& text, const QFont& font) {
    // Both widths are computed and the larger one wins. For example, "Open" is 4 bytes, so 24
    // pixels, while the text path is its drawn width plus 10. The '&' characters are removed
    // before measuring because they mark mnemonics and are not drawn.
    const int byCharacters = kWidthPerCharacter * Cp949ByteLength(text);
    QString shown = text;
    shown.remove(u'&');
    const int byText = QFontMetrics(font).horizontalAdvance(shown) + 2 * kTextIndent;
    return QSize(std::max(byCharacters, byText), kItemHeight);
}

}  // namespace zui
