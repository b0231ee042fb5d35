#include "gui/debug_screen/level_combo.h"

#include <QAbstractItemView>

namespace zlog {

LevelCombo::LevelCombo(QWidget* parent) : QComboBox(parent) {}

void LevelCombo::hidePopup() {
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    // The popup closes before the clicked entry becomes current, so the
    // notice is posted to run after the selection has been taken over.
    if (wasOpen) QMetaObject::invokeMethod(this, &LevelCombo::popupClosed, Qt::QueuedConnection);
}

}  // namespace zlog
