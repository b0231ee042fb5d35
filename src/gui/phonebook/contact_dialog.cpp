/*
 * Adds a phone-book contact or changes one in a small fixed-size dialog. RunNew and RunChange each
 * refill the group list from the store, fill or clear the fields and show one of two buttons
 * placed at the same spot. Each then runs the dialog modally and returns true only when it was
 * accepted. Both buttons lead to OnSave, which hands the entered group, name and number to
 * SaveContact. It uses change mode when index_ is non-zero and closes the dialog only on a Saved
 * outcome.
 */
#include "gui/phonebook/contact_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/phonebook/phonebook_kit.h"
#include "log/debug_log.h"
#include "session/contact_save.h"

namespace app {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 150;
constexpr int kNameMaxBytes = 255;
constexpr int kNumberMaxLength = 32;

QLabel* MakeLabel(QWidget* parent, const char* text, const QRect& where) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(where);
    return label;
}

}  // namespace

CPbAddUser::CPbAddUser(session::PhoneBookSync& sync, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), sync_(sync) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("Zanto"));
    setFixedSize(kWidth, kHeight);
    MakeLabel(this, "GROUP", {10, 12, 60, 20});
    MakeLabel(this, "이름", {10, 40, 60, 20});
    MakeLabel(this, "전화번호", {10, 68, 60, 20});
    groups_ = new QComboBox(this);
    groups_->setObjectName(QString::number(kGroupCombo));
    groups_->setGeometry(75, 10, 155, 22);
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kNameEdit));
    name_->setGeometry(75, 38, 155, 22);
    // The name takes at most 255 / 2 = 127 characters.
    name_->setMaxLength(kNameMaxBytes / 2);
    number_ = new QLineEdit(this);
    number_->setObjectName(QString::number(kNumberEdit));
    number_->setGeometry(75, 66, 155, 22);
    number_->setMaxLength(kNumberMaxLength);
    // "ADD" saves a new contact, "Edit" a changed one; one of them shows.
    add_ = pbkit::MakeButton(this, kAdd, "저장", {75, 110, 75, 26});
    edit_ = pbkit::MakeButton(this, kEdit, "수정", {75, 110, 75, 26});
    QPushButton* close = pbkit::MakeButton(this, kClose, "닫기", {155, 110, 75, 26});
    connect(add_, &QPushButton::clicked, this, &CPbAddUser::OnSave);
    connect(edit_, &QPushButton::clicked, this, &CPbAddUser::OnSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CPbAddUser::FillGroups() {
    // Each group's index is stored as its item data, so RunChange can select a contact's group by
    // index. No group is selected at first.
    groups_->clear();
    for (const phonebook::Group& group : sync_.Store().Groups())
        groups_->addItem(pbkit::FromLocal(group.name), QVariant::fromValue<qlonglong>(group.index));
    groups_->setCurrentIndex(-1);
}

bool CPbAddUser::RunNew() {
    index_ = 0;
    FillGroups();
    name_->clear();
    number_->clear();
    add_->show();
    edit_->hide();
    return exec() == QDialog::Accepted;
}

bool CPbAddUser::RunChange(int64_t index) {
    // An unknown index shows a warning on the parent and returns false without opening the dialog.
    const std::optional<phonebook::Contact> contact = sync_.Store().GetContact(index);
    if (!contact) {
        pbkit::Tell(parentWidget(), session::kNothingFoundText, QMessageBox::Warning);
        return false;
    }
    DebugLog(LEVEL_PB, "Read USIM   idxst=%d, name=%s, group=%d,  phonenum=%s", contact->slot,
             contact->name.c_str(), contact->group, contact->number.c_str());
    // A non-zero index_ makes OnSave change this contact rather than add one.
    index_ = index;
    FillGroups();
    // A group missing from the list gives index -1, which leaves no group selected.
    groups_->setCurrentIndex(groups_->findData(QVariant::fromValue<qlonglong>(contact->group)));
    name_->setText(pbkit::FromLocal(contact->name));
    number_->setText(pbkit::FromLocal(contact->number));
    add_->hide();
    edit_->show();
    return exec() == QDialog::Accepted;
}

void CPbAddUser::OnSave() {
    // With no group selected, an empty group name is passed on.
    const session::ContactForm form{
        groups_->currentIndex() < 0 ? std::string() : pbkit::ToLocal(groups_->currentText()),
        pbkit::ToLocal(name_->text()), pbkit::ToLocal(number_->text())};
    const session::SaveResult result = session::SaveContact(
        sync_, form, index_ ? session::SaveMode::Change : session::SaveMode::Add, index_);
    const bool saved = result.outcome == session::SaveOutcome::Saved;
    // Any result text shows as information on success and as a warning otherwise. On any other
    // outcome the dialog stays open and keeps the entries.
    if (!result.text.empty())
        pbkit::Tell(this, result.text.c_str(),
                    saved ? QMessageBox::Information : QMessageBox::Warning);
    if (saved) accept();
}

}  // namespace app
