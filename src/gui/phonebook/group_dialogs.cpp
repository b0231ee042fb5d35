/*
 * Two modal dialogs work on the contact store's groups and share one list filler, which puts one
 * line per group in an extent list box and keeps the group's key on that line under a data role.
 * The editor adds the group named in its line edit or deletes the selected group. It shows the
 * store's verdict and refills the list from the store after each attempt. The move dialog only
 * picks a group: its run returns the picked key when the dialog ends accepted, and the caller does
 * the moving.
 */
#include "gui/phonebook/group_dialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "gui/phonebook/phonebook_kit.h"
#include "log/debug_log.h"
#include "phonebook/contact_store.h"
#include "session/phonebook_sync.h"
#include "ui/extent_list_box.h"

namespace app {

namespace {

// FillGroups writes each line's group key under this role and OnMove reads it back under the same
// role.
constexpr int kGroupKeyRole = Qt::UserRole;

zui::CExtentListBox* MakeList(QWidget* parent, int id, const QRect& where) {
    auto* list = new zui::CExtentListBox(parent);
    // The list is named by its control number, as MakeButton names the buttons.
    list->setObjectName(QString::number(id));
    list->setGeometry(where);
    return list;
}

// The groups in list order, each line keyed by its group.
void FillGroups(zui::CExtentListBox& list, phonebook::ContactStore& store) {
    // Clearing first keeps a refill after an add or delete from doubling the lines.
    list.ResetContent();
    for (const phonebook::Group& group : store.Groups()) {
        list.AddLine(pbkit::FromLocal(group.name));
        // The key goes on the last item, the line just added, so text and key stay paired in the
        // store's group order.
        list.item(list.count() - 1)
            ->setData(kGroupKeyRole, QVariant::fromValue<qlonglong>(group.index));
    }
}

}  // namespace

CGroupEditDlg::CGroupEditDlg(phonebook::ContactStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), store_(store) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("Zanto"));
    setFixedSize(240, 230);
    list_ = MakeList(this, kList, {10, 10, 220, 140});
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kName));
    name_->setGeometry(10, 158, 220, 22);
    QPushButton* add = pbkit::MakeButton(this, kAdd, "그룹 추가", {10, 192, 70, 26});
    QPushButton* remove = pbkit::MakeButton(this, kDelete, "그룹 삭제", {85, 192, 70, 26});
    QPushButton* done = pbkit::MakeButton(this, kDone, "확인", {160, 192, 70, 26});
    connect(add, &QPushButton::clicked, this, &CGroupEditDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CGroupEditDlg::OnDelete);
    // Done only accepts and Run ignores the result, because adds and deletes are already in the
    // store when their handlers return.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void CGroupEditDlg::FillList() {
    FillGroups(*list_, store_);
}

void CGroupEditDlg::Run() {
    // Each run refills from the store, so groups changed between runs show, and it starts with an
    // empty name field.
    FillList();
    name_->clear();
    exec();
}

void CGroupEditDlg::OnAdd() {
    const phonebook::GroupVerdict verdict = store_.AddGroup(pbkit::ToLocal(name_->text()));
    if (verdict == phonebook::GroupVerdict::StoreError)
        DebugLog(LEVEL_ST, "%s\n", "group editor: the group was not added");
    // Every verdict is shown: an information box for Added and a warning for any other verdict.
    pbkit::Tell(this, phonebook::GroupVerdictText(verdict),
                verdict == phonebook::GroupVerdict::Added ? QMessageBox::Information
                                                          : QMessageBox::Warning);
    // After a refused add the typed name stays in the field and the list is not refilled.
    if (verdict != phonebook::GroupVerdict::Added) return;
    name_->clear();
    FillList();
}

void CGroupEditDlg::OnDelete() {
    const int row = list_->currentRow();
    // The current row must also be selected, or nothing is deleted.
    if (row < 0 || !list_->item(row)->isSelected()) return;
    // The two fixed groups head the list.
    if (row < 2) {
        pbkit::Tell(this, phonebook::GroupVerdictText(phonebook::GroupVerdict::Fixed),
                    QMessageBox::Warning);
        return;
    }
    const phonebook::GroupVerdict verdict =
        store_.DeleteGroup(pbkit::ToLocal(list_->item(row)->text()));
    if (verdict != phonebook::GroupVerdict::Deleted) {
        DebugLog(LEVEL_ST, "%s\n", "group editor: the group was not deleted");
        pbkit::Tell(this, phonebook::GroupVerdictText(verdict), QMessageBox::Warning);
    }
    // Refilled whatever the verdict, so the list shows the store's state after a failed delete
    // too.
    FillList();
}

CGroupMoveDlg::CGroupMoveDlg(phonebook::ContactStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), store_(store) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("Zanto"));
    setFixedSize(200, 200);
    list_ = MakeList(this, kList, {10, 10, 180, 140});
    QPushButton* move = pbkit::MakeButton(this, kMove, "이동", {10, 162, 85, 26});
    QPushButton* close = pbkit::MakeButton(this, kClose, "닫기", {105, 162, 85, 26});
    connect(move, &QPushButton::clicked, this, &CGroupMoveDlg::OnMove);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

int64_t CGroupMoveDlg::Run() {
    // Reset on every run so that a key picked in an earlier run is never returned again.
    chosen_ = kNoGroupChosen;
    FillGroups(*list_, store_);
    // Close and the window's own close both reject, so only the accept in OnMove makes Run return
    // a key.
    return exec() == QDialog::Accepted ? chosen_ : kNoGroupChosen;
}

void CGroupMoveDlg::OnMove() {
    const int row = list_->currentRow();
    if (row < 0 || !list_->item(row)->isSelected()) return;
    // Read under the role FillGroups wrote; the accept that follows ends exec in Run with this key
    // in chosen_.
    chosen_ = list_->item(row)->data(kGroupKeyRole).toLongLong();
    accept();
}

}  // namespace app
