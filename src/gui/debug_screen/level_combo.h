// The level filter combo. It reports the closing of its drop-down list,
// after a choice made in the list has become the current entry.
#pragma once

#include <QComboBox>

namespace zlog {

class LevelCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit LevelCombo(QWidget* parent);

    void hidePopup() override;

  signals:
    void popupClosed();
};

}  // namespace zlog
