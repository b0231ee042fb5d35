// The contact dialog (272): one contact's group, name and number, added new
// or changed. The save runs session::SaveContact and shows its answer; a
// saved contact closes the dialog.
#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace session {
class PhoneBookSync;
}

namespace app {

class CPbAddUser : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 272;
    enum Control : int {
        kGroupCombo = 1171,
        kNameEdit = 1172,
        kNumberEdit = 1198,
        kAdd = 1164,
        kClose = 1168,
        kEdit = 1165,
    };

    CPbAddUser(session::PhoneBookSync& sync, QWidget* parent);

    // Runs the dialog for a new contact; true when one was saved.
    bool RunNew();
    // Runs it for the contact `index`; true when it was saved. False at once
    // when the contact cannot be read ("찾는 항목이 없습니다." shown).
    bool RunChange(int64_t index);

    int64_t ContactIndex() const { return index_; }

  private:
    void FillGroups();
    void OnSave();

    session::PhoneBookSync& sync_;
    QComboBox* groups_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    int64_t index_ = 0;  // 0: a new contact
};

}  // namespace app
