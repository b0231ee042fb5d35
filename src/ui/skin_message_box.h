// The message box of the programs: a modal box with the standard icons and
// buttons, labelled as a Korean desktop labels them ("확인", "취소", "예",
// "아니요") whatever the system's language, on the skin's slate background
// with the skin's button faces.
#pragma once

#include <QMessageBox>
#include <QPixmap>

namespace zui {

// The label a Korean desktop puts on a standard button; empty for a button
// the programs do not use (it then keeps Qt's own text).
QString KoreanButtonText(QMessageBox::StandardButton button);

class CSkinMessageBox : public QMessageBox {
    Q_OBJECT
  public:
    CSkinMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                    QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap background_;
};

}  // namespace zui
