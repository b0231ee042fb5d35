// The access-code dialog (dialog 261): one digits-only password field, a
// check button (the default button) and a close button. It is made for one
// mode, whose code alone it accepts; a wrong code keeps it open with a
// warning and an emptied field, without a limit on tries.
#pragma once

#include <QDialog>
#include <QPixmap>

#include "settings/access_codes.h"

class QLineEdit;
class QPushButton;

namespace app {

class CPassInput : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 261;
    static constexpr int kCodeEdit = 1035;
    static constexpr int kCheckButton = 1;
    static constexpr int kCloseButton = 1046;
    static constexpr int kCheckBitmap = 179;
    static constexpr int kCloseBitmap = 246;

    static constexpr const char* kCaption = "암호를 입력 하십시요. [ Ondrel ]";
    static constexpr const char* kActiveCaption = "비밀번호 입력  [ Ondrel ]";
    static constexpr const char* kWrongCode = "비밀번호가 틀렸습니다. 새로 입력하여 주십시요";

    explicit CPassInput(settings::AccessMode mode, QWidget* parent = nullptr);
    ~CPassInput() override;

    // Runs the dialog modally; whether the code was accepted.
    static bool Ask(settings::AccessMode mode, QWidget* parent);

    settings::AccessMode Mode() const { return mode_; }
    bool Accepted() const { return accepted_; }

  public slots:
    // The close button and Escape: not accepted.
    void reject() override;

  protected:
    bool event(QEvent* event) override;

  private:
    void OnCheck();

    settings::AccessMode mode_;
    bool accepted_ = false;
    QLineEdit* edit_ = nullptr;
};

}  // namespace app
