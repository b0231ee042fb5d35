/*
 * Creates a settings button. When the resource lookup finds the skin picture, it is a hover button
 * wearing that picture; otherwise it is a plain push button with the tip as its text. Either way
 * the button is named by its id and never becomes the default by itself.
 */
#include "gui/settings/skin_button.h"

#include <QPalette>
#include <QPushButton>

#include "ui/hover_button.h"
#include "ui/resources.h"

namespace app {

namespace {

// Light ink on the dark plain face.
const QColor kButtonInk(214, 224, 242);

}  // namespace

QPushButton* MakeSkinButton(QWidget* parent, int id, int bitmap, const char* tip) {
    const QString text = QString::fromUtf8(tip);
    QPushButton* button = nullptr;
    if (zui::FindBitmap(bitmap) != nullptr) {
        auto* hover = new zui::CHoverButton(parent);
        hover->SetBitmapResource(bitmap);
        hover->SetToolTipText(text);
        // Only the plain face also shows the tip as text, drawn in the light ink.
        if (bitmap == kPlainButtonFace) {
            hover->setText(text);
            QPalette palette = hover->palette();
            palette.setColor(QPalette::ButtonText, kButtonInk);
            hover->setPalette(palette);
        }
        button = hover;
    } else {
        button = new QPushButton(text, parent);
        button->setToolTip(text);
    }
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

}  // namespace app
