// The phone book window (dialog 138): the side panel that lists the
// contacts of HSDPA.mdb, searches them (name, number or both, substring)
// and filters them by group, hands selected contacts to the messaging
// panel or the dial pad, deletes them (their USIM slots too), and opens the
// contact dialog (272), the group editor (271) and the group move (273).
//
// Everything here runs on the GUI thread. The main window creates the
// panel hidden at start-up and places and shows it (UserActiveView 3).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "phonebook/contact_store.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace session {
class PhoneBookSync;
}

namespace zui {
class CSkinLabel;
class CSkinProgressBar;
}  // namespace zui

namespace app {

class CCorbelDlg;
class CPbAddUser;
class CGroupEditDlg;
class CGroupMoveDlg;
class MessagingLink;

class CPhoneBookDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 138;

    enum Control : int {
        kList = 1199,
        kTabMemory = 1191,
        kTabUsim = 1193,
        kTabHistory = 1192,
        kSearchField = 1148,
        kSearchText = 1196,
        kFind = 1197,
        kGroupFilter = 1157,
        kMessage = 1203,
        kCall = 1201,
        kDelete = 1202,
        kDeleteAll = 1230,
        kNew = 1204,
        kChange = 1207,
        kGroupEdit = 1208,
        kGroupMove = 1206,
        kClose = 1190,
        kCountLine = 1001,
        kProgress = 1214,
    };
    // List columns.
    enum Column : int { kKeyColumn = 0, kNameColumn, kNumberColumn, kPlaceColumn };
    // The search field's items.
    enum SearchItem : int { kSearchAll = 0, kSearchName, kSearchNumber };
    // 1 memory, 2 USIM, 3 history, 4 the all view.
    enum class Tab : int { Memory = 1, Usim = 2, History = 3, All = 4 };

    CPhoneBookDlg(CCorbelDlg& main, QWidget* parent = nullptr);
    ~CPhoneBookDlg() override;

    // Shows the panel at `at` with every contact listed.
    void ShowPanel(const QPoint& at);
    // Hides the panel and its dialogs (the main window's other panels).
    void HidePanel();
    // Button 1190 and the window's close: the dialogs, then the panel.
    void OnClose();

    Tab CurrentTab() const { return tab_; }
    bool Busy() const { return busy_; }
    // The rows listed now, as their keys, in list order.
    std::vector<int64_t> ListedKeys() const;
    QString CountLine() const;
    // The dialogs, once made (on first use).
    CPbAddUser* ContactDialog() const { return contactDialog_.get(); }
    CGroupEditDlg* GroupEditor() const { return groupEditor_.get(); }
    CGroupMoveDlg* GroupMover() const { return groupMover_.get(); }
    session::PhoneBookSync& Sync() { return *sync_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void reject() override;

  private:
    void CreateControls();
    void FillGroupFilter();
    // Lists `read`; a list the store could not read says "찾는 항목이 없습니다."
    // and leaves the rows shown.
    void Fill(const phonebook::ContactList& read);
    void FillAll();
    // The rows of the current tab: the computer's contacts (memory), the
    // card's (USIM), every contact (the all view); history keeps its rows.
    void FillTab();
    void ShowTabButtons();
    void ShowAllView();
    void HideDialogs();

    void OnTab(Tab tab);
    void OnSearch();
    void OnGroupFilter();
    void OnMessage();
    void OnCall();
    void OnDelete();
    void OnDeleteAll();
    void OnNewContact();
    void OnChangeContact();
    void OnGroupEdit();
    void OnGroupMove();
    void OnRowDoubleClicked(QTreeWidgetItem* item);

    // The names of `rows` to the messaging panel (code 5 while it composes,
    // else code 2 with a fresh recipient list).
    void MessageTo(const std::vector<QTreeWidgetItem*>& rows);
    std::vector<QTreeWidgetItem*> SelectedRows() const;
    MessagingLink* Messaging() const;
    bool MessagingVisible() const;
    void SendToMain(uint64_t code);

    CCorbelDlg& main_;
    std::unique_ptr<session::PhoneBookSync> sync_;
    Tab tab_ = Tab::All;
    bool busy_ = false;

    QTreeWidget* list_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QComboBox* groupFilter_ = nullptr;
    zui::CSkinLabel* countLine_ = nullptr;
    zui::CSkinProgressBar* progress_ = nullptr;

    std::unique_ptr<CPbAddUser> contactDialog_;
    std::unique_ptr<CGroupEditDlg> groupEditor_;
    std::unique_ptr<CGroupMoveDlg> groupMover_;

    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace app
