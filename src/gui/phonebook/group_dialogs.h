// The group editor (271: add and delete groups) and the group move dialog
// (273: choose the group the selected contacts go to).
#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;

namespace phonebook {
class ContactStore;
}

namespace zui {
class CExtentListBox;
}

namespace app {

class CGroupEditDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 271;
    enum Control : int { kList = 1158, kName = 1196, kAdd = 1162, kDelete = 1163, kDone = 1167 };

    CGroupEditDlg(phonebook::ContactStore& store, QWidget* parent);
    // Runs the dialog modally with the groups listed.
    void Run();

  private:
    void FillList();
    void OnAdd();
    void OnDelete();

    phonebook::ContactStore& store_;
    zui::CExtentListBox* list_ = nullptr;
    QLineEdit* name_ = nullptr;
};

class CGroupMoveDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 273;
    static constexpr int64_t kNoGroupChosen = -1;
    enum Control : int { kList = 1110, kMove = 1169, kClose = 1170 };

    CGroupMoveDlg(phonebook::ContactStore& store, QWidget* parent);
    // The key of the group chosen with "MOVE", or kNoGroupChosen.
    int64_t Run();

  private:
    void OnMove();

    phonebook::ContactStore& store_;
    zui::CExtentListBox* list_ = nullptr;
    int64_t chosen_ = kNoGroupChosen;
};

}  // namespace app
