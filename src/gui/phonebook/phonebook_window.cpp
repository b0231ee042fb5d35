/*
 * A frameless panel lists contacts from the phone book store, one tree row per contact with its
 * store key in a hidden column. From that list the user picks tabs, searches, filters by group,
 * sends names to messaging, dials, deletes, edits contacts and moves them between groups. Every
 * refill goes through Fill, which clears all rows and builds new ones from a store read, so
 * handlers copy keys out of the selected rows before they change anything. While busy_ is set
 * around the delete and move loops, the other handlers return at once. The contact and group
 * dialogs are made on first use and kept, and both HidePanel and OnClose reject any that are open
 * before hiding the panel.
 */
#include "gui/phonebook/phonebook_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include "gui/main_window/main_window.h"
#include "gui/main_window/messaging_link.h"
#include "gui/phonebook/contact_dialog.h"
#include "gui/phonebook/group_dialogs.h"
#include "gui/phonebook/phonebook_kit.h"
#include "log/debug_log.h"
#include "phonebook/phonebook_rules.h"
#include "session/phonebook_sync.h"
#include "status/main_window_ids.h"
#include "ui/skin_header.h"
#include "ui/skin_label.h"
#include "ui/skin_progress_bar.h"

namespace app {

namespace {

using phonebook::Contact;

constexpr const char* kUsimPlace = "USIM";
constexpr const char* kPcPlace = "PC";
const QRect kListArea(8, 62, 324, 118);
const QColor kHeaderColour(72, 96, 140);

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

// The sync object is built on the main window's session and owned here; the panel stays hidden
// until ShowPanel places and shows it.
CPhoneBookDlg::CPhoneBookDlg(CCorbelDlg& main, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool),
      main_(main),
      sync_(std::make_unique<session::PhoneBookSync>(main.Session())) {
    setObjectName(QString::number(kDialogId));
    setFixedSize(phonebook::kPanelWidth, phonebook::kPanelHeight);
    CreateControls();
    hide();
}

CPhoneBookDlg::~CPhoneBookDlg() = default;

void CPhoneBookDlg::CreateControls() {
    const struct {
        int id;
        const char* text;
        Tab tab;
    } tabs[] = {
        {kTabMemory, "메모리", Tab::Memory},
        {kTabUsim, "USIM", Tab::Usim},
        {kTabHistory, "착발신이력", Tab::History},
    };
    // Tab buttons sit 74 pixels apart, 72 wide with a 2-pixel gap, so their x positions are 8, 82
    // and 156.
    int x = 8;
    for (const auto& t : tabs) {
        QPushButton* tab = pbkit::MakeButton(this, t.id, t.text, {x, 6, 72, 22});
        tab->setCheckable(true);
        // Copied into each lambda, so each button opens its own tab.
        const Tab which = t.tab;
        connect(tab, &QPushButton::clicked, this, [this, which] { OnTab(which); });
        x += 74;
    }
    QPushButton* close = pbkit::MakeButton(this, kClose, "x", {310, 6, 22, 22});
    connect(close, &QPushButton::clicked, this, &CPhoneBookDlg::OnClose);

    searchField_ = new QComboBox(this);
    searchField_->setObjectName(QString::number(kSearchField));
    searchField_->addItems({Q("전체(*)"), Q("이름"), Q("전화번호")});
    searchField_->setGeometry(8, 34, 78, 22);
    // Choosing another search field drops the old text, so a search never runs the old text
    // against the new field.
    connect(searchField_, &QComboBox::activated, this, [this] { searchText_->clear(); });
    searchText_ = new QLineEdit(this);
    searchText_->setObjectName(QString::number(kSearchText));
    searchText_->setGeometry(90, 34, 96, 22);
    connect(searchText_, &QLineEdit::returnPressed, this, &CPhoneBookDlg::OnSearch);
    QPushButton* find = pbkit::MakeButton(this, kFind, "찾기", {190, 34, 44, 22});
    connect(find, &QPushButton::clicked, this, &CPhoneBookDlg::OnSearch);
    groupFilter_ = new QComboBox(this);
    groupFilter_->setObjectName(QString::number(kGroupFilter));
    groupFilter_->setGeometry(238, 34, 94, 22);
    connect(groupFilter_, &QComboBox::activated, this, &CPhoneBookDlg::OnGroupFilter);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QString::number(kList));
    list_->setGeometry(kListArea);
    list_->setRootIsDecorated(false);
    // Extended selection lets the message, delete and group move buttons act on several rows at
    // once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* header = new zui::CSkinHeader(Qt::Horizontal, list_);
    header->SetHeaderColour(kHeaderColour);
    list_->setHeader(header);
    list_->setColumnCount(4);
    list_->setHeaderLabels({QString(), Q("이름"), Q("전화번호"), Q("위치")});
    // The key is the row's, not the user's: kept in a column nobody sees.
    list_->setColumnHidden(kKeyColumn, true);
    list_->setColumnWidth(kNameColumn, 110);
    list_->setColumnWidth(kNumberColumn, 130);
    list_->setColumnWidth(kPlaceColumn, 50);
    // Double clicks go through OnRowDoubleClicked, which decides between messaging and editing.
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnRowDoubleClicked(item); });

    countLine_ = new zui::CSkinLabel(this);
    countLine_->setObjectName(QString::number(kCountLine));
    countLine_->SetColours(pbkit::PanelBackground(), Qt::white);
    countLine_->SetAlignment(zui::LabelAlignment::Left);
    countLine_->setGeometry(8, 182, 230, 14);
    progress_ = new zui::CSkinProgressBar(this);
    progress_->setObjectName(QString::number(kProgress));
    progress_->setGeometry(240, 185, 92, 8);
    progress_->hide();

    // Each entry pairs a control number, label and place with its handler, so one loop makes and
    // connects every action button.
    const struct {
        int id;
        const char* text;
        QRect where;
        void (CPhoneBookDlg::*handler)();
    } buttons[] = {
        {kMessage, "메세지 작성", {8, 198, 78, 22}, &CPhoneBookDlg::OnMessage},
        {kCall, "전화걸기", {88, 198, 78, 22}, &CPhoneBookDlg::OnCall},
        {kDelete, "지우기", {168, 198, 78, 22}, &CPhoneBookDlg::OnDelete},
        {kDeleteAll, "모두 지우기", {248, 198, 84, 22}, &CPhoneBookDlg::OnDeleteAll},
        {kNew, "새항목 추가", {8, 222, 62, 22}, &CPhoneBookDlg::OnNewContact},
        {kChange, "선택된 사용자 수정", {72, 222, 96, 22}, &CPhoneBookDlg::OnChangeContact},
        {kGroupEdit, "그룹 신규 등록 및 삭제", {170, 222, 104, 22}, &CPhoneBookDlg::OnGroupEdit},
        {kGroupMove, "그룹이동", {276, 222, 56, 22}, &CPhoneBookDlg::OnGroupMove},
    };
    for (const auto& b : buttons) {
        QPushButton* button = pbkit::MakeButton(this, b.id, b.text, b.where);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    // The small font goes only to the search, filter and list controls; MakeButton already sets
    // the buttons' size.
    QFont small = font();
    small.setPixelSize(11);
    for (QWidget* w :
         std::initializer_list<QWidget*>{searchField_, searchText_, groupFilter_, list_})
        w->setFont(small);
}

// --- Filling ---------------------------------------------------------------

void CPhoneBookDlg::FillGroupFilter() {
    // Cleared and rebuilt from the store on each call, each group item carrying its store index as
    // data.
    groupFilter_->clear();
    for (const phonebook::Group& group : sync_->Store().Groups())
        groupFilter_->addItem(pbkit::FromLocal(group.name),
                              QVariant::fromValue<qlonglong>(group.index));
    // The show-all item is added last and carries no data, which is how OnGroupFilter tells it
    // from a group.
    groupFilter_->addItem(Q(phonebook::kShowAllGroups));
}

void CPhoneBookDlg::Fill(const phonebook::ContactList& read) {
    if (!read) {
        // The store has logged SQLite's reason; the list stays as it was.
        pbkit::Tell(this, session::kNothingFoundText, QMessageBox::Warning);
        // On a failed read, clearing the search text is the only change; the rows stay as they
        // were.
        searchText_->clear();
        return;
    }
    const std::vector<Contact>& contacts = *read;
    // All old rows go before the new ones are built, and the old items are deleted with them.
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(contacts.size()));
    for (const Contact& c : contacts) {
        auto* row = new QTreeWidgetItem;
        row->setText(kKeyColumn, QString::number(c.index));
        row->setText(kNameColumn, pbkit::FromLocal(c.name));
        row->setText(kNumberColumn, pbkit::FromLocal(c.number));
        // The place column reads USIM for contacts in the USIM group and PC for any other group.
        row->setText(kPlaceColumn, Q(c.group == phonebook::kUsimGroup ? kUsimPlace : kPcPlace));
        rows << row;
    }
    // Rows are added in one call once all are built.
    list_->addTopLevelItems(rows);
    // The count line is worded from the number of contacts read, not from the rows shown before.
    countLine_->SetText(Q(phonebook::CountLineText(static_cast<int>(contacts.size()))));
}

void CPhoneBookDlg::FillAll() {
    Fill(sync_->Store().ListAll());
    // The all view shows the filter's last item.
    if (groupFilter_->count() > 0) groupFilter_->setCurrentIndex(groupFilter_->count() - 1);
}

void CPhoneBookDlg::FillTab() {
    switch (tab_) {
        case Tab::Memory:
            Fill(sync_->Store().ListOutsideGroup(phonebook::kUsimGroup));
            break;
        case Tab::Usim:
            Fill(sync_->Store().ListGroup(phonebook::kUsimGroup));
            break;
        case Tab::History:
            // No call history is kept: the list keeps what it shows.
            break;
        // No tab button selects All; tab_ holds it from construction, ShowPanel or ShowAllView.
        case Tab::All:
            FillAll();
            break;
    }
}

void CPhoneBookDlg::ShowTabButtons() {
    const std::pair<int, Tab> buttons[] = {
        {kTabMemory, Tab::Memory}, {kTabUsim, Tab::Usim}, {kTabHistory, Tab::History}};
    // Buttons are found by the object name MakeButton gave them; with tab_ at All none matches, so
    // all three show unchecked.
    for (const auto& [id, tab] : buttons)
        if (auto* button = findChild<QPushButton*>(QString::number(id)))
            button->setChecked(tab == tab_);
}

void CPhoneBookDlg::ShowAllView() {
    // Used after the contact dialog saves, so the saved contact is listed whatever its group and
    // whatever tab was showing.
    tab_ = Tab::All;
    ShowTabButtons();
    FillAll();
    searchText_->setFocus();
}

std::vector<int64_t> CPhoneBookDlg::ListedKeys() const {
    std::vector<int64_t> keys;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        keys.push_back(list_->topLevelItem(i)->text(kKeyColumn).toLongLong());
    return keys;
}

QString CPhoneBookDlg::CountLine() const {
    return countLine_->Text();
}

// --- Showing and hiding ----------------------------------------------------

void CPhoneBookDlg::ShowPanel(const QPoint& at) {
    // Groups are reread on each show, since the group editor can change them between shows.
    FillGroupFilter();
    tab_ = Tab::All;
    ShowTabButtons();
    FillAll();
    move(at);
    show();
    raise();
}

void CPhoneBookDlg::HideDialogs() {
    // Dialogs not made yet are null and skipped; each visible one is rejected, which ends its
    // exec.
    for (QDialog* dialog : std::initializer_list<QDialog*>{contactDialog_.get(), groupEditor_.get(),
                                                           groupMover_.get()})
        if (dialog && dialog->isVisible()) dialog->reject();
}

void CPhoneBookDlg::HidePanel() {
    HideDialogs();
    if (isVisible()) hide();
}

void CPhoneBookDlg::OnClose() {
    HideDialogs();
    hide();
    // A registration of this panel in the main window's modal-box slot goes
    // with it: nothing is left open to wait for.
    main_.ReleaseModalBox(this);
}

// Escape and other rejects come here, so they release the modal-box slot just as the close button
// does, rather than only hiding.
void CPhoneBookDlg::reject() {
    OnClose();
}

// --- Tabs, search and filter -------------------------------------------------

void CPhoneBookDlg::OnTab(Tab tab) {
    if (busy_) return;
    tab_ = tab;
    ShowTabButtons();
    // A tab change resets the search to all fields with empty text and closes any open dialog
    // before the rows are refilled.
    searchField_->setCurrentIndex(kSearchAll);
    searchText_->clear();
    HideDialogs();
    // The memory tab lists the computer's contacts, the USIM tab the card's.
    FillTab();
}

void CPhoneBookDlg::OnSearch() {
    if (busy_) return;
    const QString text = searchText_->text();
    const int field = searchField_->currentIndex();
    // With the name or number field and no text the search does not run and focus goes to the
    // text; the all field with empty text still searches, with an empty string.
    if (field != kSearchAll && text.isEmpty()) {
        searchText_->setFocus();
        return;
    }
    // Item 1 maps to Name, item 2 to Number, and any other index, such as 0, to Both.
    const phonebook::SearchField which = field == kSearchName     ? phonebook::SearchField::Name
                                         : field == kSearchNumber ? phonebook::SearchField::Number
                                                                  : phonebook::SearchField::Both;
    // The text is a bound value: contacts whose field contains it, wherever.
    Fill(sync_->Store().Search(which, pbkit::ToLocal(text)));
}

void CPhoneBookDlg::OnGroupFilter() {
    if (busy_) return;
    const QVariant key = groupFilter_->currentData();
    // Invalid data marks the show-all item that FillGroupFilter added last.
    if (!key.isValid()) {
        FillAll();
        return;
    }
    // The key of the chosen name, as the store has it now.
    const std::optional<int64_t> group =
        sync_->Store().GroupIndexForName(pbkit::ToLocal(groupFilter_->currentText()));
    // A name the store no longer has, such as a group deleted after the filter was filled, is
    // reported as nothing found and the rows stay.
    if (!group) {
        DebugLog(LEVEL_ST, "%s\n", "phone book: no group of that name");
        pbkit::Tell(this, session::kNothingFoundText, QMessageBox::Warning);
        return;
    }
    // The key is narrowed to int for ListGroup.
    Fill(sync_->Store().ListGroup(static_cast<int>(*group)));
}

// --- Messages and calls ------------------------------------------------------

MessagingLink* CPhoneBookDlg::Messaging() const {
    // May be null; each caller here checks before use.
    return main_.MessagingPanel();
}

bool CPhoneBookDlg::MessagingVisible() const {
    const MessagingLink* link = Messaging();
    return link && link->PanelVisible();
}

void CPhoneBookDlg::SendToMain(uint64_t code) {
    // Each request goes to the main window as one window message, the code in the first parameter
    // and 0 in the second.
    main_.OnWindowMessage(kMsgMainRequest, code, 0);
}

std::vector<QTreeWidgetItem*> CPhoneBookDlg::SelectedRows() const {
    // Rows are returned in list order, the order of the last fill.
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected()) rows.push_back(list_->topLevelItem(i));
    return rows;
}

void CPhoneBookDlg::MessageTo(const std::vector<QTreeWidgetItem*>& rows) {
    MessagingLink* link = Messaging();
    // Composing counts only when a messaging panel exists and shows a compose view; this choice
    // goes with the count to CheckMessageSelection.
    const phonebook::Composing composing = link && phonebook::IsComposeView(link->CurrentView())
                                               ? phonebook::Composing::Yes
                                               : phonebook::Composing::No;
    const phonebook::SelectionCheck check =
        phonebook::CheckMessageSelection(static_cast<int>(rows.size()), composing);
    if (check.verdict == phonebook::SelectionVerdict::NothingSelected) {
        pbkit::Tell(this, phonebook::kNothingSelectedText, QMessageBox::Warning);
        return;
    }
    if (check.verdict == phonebook::SelectionVerdict::TooMany) {
        pbkit::Tell(this, Q(phonebook::TooManySelectedText(check.limit)), QMessageBox::Warning);
        return;
    }
    std::vector<std::string> names;
    // Names come from the name column as UTF-8 and are reshaped by RecipientNames before they
    // become the recipient list.
    for (QTreeWidgetItem* row : rows) names.push_back(row->text(kNameColumn).toStdString());
    QStringList recipients;
    for (const std::string& name : phonebook::RecipientNames(names)) recipients << Q(name);

    // While composing, the names are queued and the panel stays open: this branch returns before
    // OnClose.
    if (composing == phonebook::Composing::Yes) {
        // The main window places them into the empty recipient rows.
        link->QueueRecipients(recipients);
        SendToMain(request::kRecipients);
        return;
    }
    // A send in progress refuses a new recipient list, and the panel stays open.
    if (link && link->Sending()) {
        pbkit::Tell(this, phonebook::kSendingText, QMessageBox::Warning);
        return;
    }
    // Without a messaging panel there is nobody to take the names.
    if (link) {
        link->ClearRecipientRows();
        link->QueueRecipients(recipients);
        // The main window is asked to act only when there are names to place.
        if (!recipients.isEmpty()) SendToMain(request::kMessagingSecondary);
    }
    // Reached with or without a messaging panel, so the phone book closes after every hand-off
    // outside composing.
    OnClose();
}

void CPhoneBookDlg::OnMessage() {
    if (busy_) return;
    MessageTo(SelectedRows());
}

void CPhoneBookDlg::OnCall() {
    if (busy_) return;
    const std::vector<QTreeWidgetItem*> rows = SelectedRows();
    const phonebook::SelectionCheck check =
        phonebook::CheckCallSelection(static_cast<int>(rows.size()));
    if (check.verdict == phonebook::SelectionVerdict::NothingSelected) {
        pbkit::Tell(this, phonebook::kNothingSelectedText, QMessageBox::Warning);
        return;
    }
    if (check.verdict == phonebook::SelectionVerdict::TooMany) {
        pbkit::Tell(this, Q(phonebook::TooManySelectedText(check.limit)), QMessageBox::Warning);
        return;
    }
    const std::optional<std::string> number =
        phonebook::NumberToDial(rows.front()->text(kNumberColumn).toStdString());
    // A row without a number starts no call.
    if (number) {
        main_.SetNumberToDial(Q(*number));
        SendToMain(request::kCallContact);
    }
    // The panel closes even when the row had no number to dial.
    OnClose();
}

void CPhoneBookDlg::OnRowDoubleClicked(QTreeWidgetItem* item) {
    if (busy_ || !item) return;
    const MessagingLink* link = Messaging();
    // In a recipient view a double click sends that one row through MessageTo, with the same
    // checks as the message button.
    if (link && phonebook::IsRecipientView(link->CurrentView())) {
        MessageTo({item});
        return;
    }
    // With the messaging panel showing outside a recipient view, a double click does nothing.
    if (MessagingVisible()) return;
    // One contact dialog is shared by new, change and double click, made on first use.
    if (!contactDialog_) contactDialog_ = std::make_unique<CPbAddUser>(*sync_, this);
    // Only a saved change switches to the all view; a cancel leaves the list as it was.
    if (contactDialog_->RunChange(item->text(kKeyColumn).toLongLong())) ShowAllView();
}

// --- Deleting ----------------------------------------------------------------

void CPhoneBookDlg::OnDelete() {
    if (busy_) return;
    // Deleting is refused while the messaging panel shows.
    if (MessagingVisible()) {
        pbkit::Tell(this, phonebook::kComposingNoDeleteText, QMessageBox::Warning);
        return;
    }
    const std::vector<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.empty()) {
        pbkit::Tell(this, phonebook::kNothingSelectedText, QMessageBox::Warning);
        return;
    }
    // Any answer but Yes, closing the box included, cancels.
    if (pbkit::Tell(this, Q(phonebook::DeleteQuestionText(static_cast<int>(rows.size()))),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Keys are copied first because FillTab clears the list and deletes the row items.
    std::vector<int64_t> keys;
    for (QTreeWidgetItem* row : rows) keys.push_back(row->text(kKeyColumn).toLongLong());
    busy_ = true;
    // Each contact on its own: a failure is logged and the next goes on.
    for (int64_t key : keys) sync_->DeleteContact(key);
    // Refilled for the tab that was showing, so the deleted rows drop out.
    FillTab();
    busy_ = false;
}

void CPhoneBookDlg::OnDeleteAll() {
    if (busy_) return;
    if (MessagingVisible()) {
        pbkit::Tell(this, phonebook::kComposingNoDeleteText, QMessageBox::Warning);
        return;
    }
    // Only the rows listed now are deleted, so a search or group filter limits this to what it
    // shows.
    const std::vector<int64_t> keys = ListedKeys();
    // With nothing listed no question is asked.
    if (keys.empty()) return;
    if (pbkit::Tell(this, phonebook::kDeleteAllQuestion, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Every listed contact, each through the USIM as its group requires.
    busy_ = true;
    // The range is the key count: with 12 keys the bar steps 0, 1, up to 12 as each delete
    // returns.
    progress_->setRange(0, static_cast<int>(keys.size()));
    progress_->setValue(0);
    progress_->show();
    int done = 0;
    for (int64_t key : keys) {
        sync_->DeleteContact(key);
        progress_->setValue(++done);
    }
    progress_->hide();
    // The main window is told once after all deletes, not once per contact.
    SendToMain(request::kPresenceChanged);
    // The refill follows the tab, not the search or filter that chose the rows.
    FillTab();
    busy_ = false;
}

// --- The dialogs ---------------------------------------------------------------

void CPhoneBookDlg::OnNewContact() {
    // New, change, group edit and move all return without a message while busy or while the
    // messaging panel shows.
    if (busy_ || MessagingVisible()) return;
    if (!contactDialog_) contactDialog_ = std::make_unique<CPbAddUser>(*sync_, this);
    if (contactDialog_->RunNew()) ShowAllView();
}

void CPhoneBookDlg::OnChangeContact() {
    if (busy_ || MessagingVisible()) return;
    const std::vector<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.empty()) {
        pbkit::Tell(this, phonebook::kSelectToChangeText, QMessageBox::Warning);
        return;
    }
    if (!contactDialog_) contactDialog_ = std::make_unique<CPbAddUser>(*sync_, this);
    if (contactDialog_->RunChange(rows.front()->text(kKeyColumn).toLongLong())) ShowAllView();
}

void CPhoneBookDlg::OnGroupEdit() {
    if (busy_ || MessagingVisible()) return;
    if (!groupEditor_) groupEditor_ = std::make_unique<CGroupEditDlg>(sync_->Store(), this);
    // Run is modal; afterwards the filter is rebuilt because groups may have been added or deleted
    // and set to its show-all item, while the rows are not refilled.
    groupEditor_->Run();
    FillGroupFilter();
    if (groupFilter_->count() > 0) groupFilter_->setCurrentIndex(groupFilter_->count() - 1);
}

void CPhoneBookDlg::OnGroupMove() {
    if (busy_ || MessagingVisible()) return;
    const std::vector<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.empty()) {
        pbkit::Tell(this, phonebook::kSelectToChangeText, QMessageBox::Warning);
        return;
    }
    std::vector<int64_t> keys;
    // Keys are copied before the modal move dialog runs.
    for (QTreeWidgetItem* row : rows) keys.push_back(row->text(kKeyColumn).toLongLong());
    if (!groupMover_) groupMover_ = std::make_unique<CGroupMoveDlg>(sync_->Store(), this);
    const int64_t group = groupMover_->Run();
    // A closed move dialog leaves every contact as it was.
    if (group == CGroupMoveDlg::kNoGroupChosen) return;
    busy_ = true;
    // The whole panel is disabled for the loop so no control acts while contacts are being
    // changed.
    setEnabled(false);
    for (int64_t key : keys) {
        // Each contact is read again from the store; a key no longer found is skipped.
        const std::optional<Contact> contact = sync_->Store().GetContact(key);
        if (!contact) continue;
        // Into group 1 writes the USIM slot, out of it deletes the slot.
        sync_->ModifyContact(key, {contact->name, contact->number, static_cast<int>(group)});
    }
    setEnabled(true);
    // Refilled for the current tab so moved contacts show in their new place.
    FillTab();
    busy_ = false;
}

// --- Drawing and dragging ---------------------------------------------------

void CPhoneBookDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), pbkit::PanelBackground());
    painter.setPen(QColor(140, 160, 200));
    // The border is one pixel smaller than the widget, so its right and bottom edges fall inside
    // it.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CPhoneBookDlg::mousePressEvent(QMouseEvent* event) {
    // The panel has no frame, so a left press on its own background starts a drag.
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // The offset keeps the grab point under the cursor: a press at (500, 300) with the
        // top-left at (400, 250) stores (100, 50).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void CPhoneBookDlg::mouseMoveEvent(QMouseEvent* event) {
    // With that offset, a cursor at (520, 310) moves the panel's top-left to (420, 260).
    if (dragging_) move(event->globalPosition().toPoint() - dragOffset_);
}

void CPhoneBookDlg::mouseReleaseEvent(QMouseEvent*) {
    // Any release ends the drag, so later moves without a press do not move the panel.
    dragging_ = false;
}

}  // namespace app
