// The messaging panel: its controls, the views and their lists, the
// message view. Sending is in sms_window_send.cpp, the menu commands in
// sms_window_actions.cpp.
#include "gui/messaging/sms_window.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

#include "gui/main_window/main_window.h"
#include "gui/shell/gui_thread.h"
#include "gui/shell/product_box.h"
#include "log/debug_log.h"
#include "messaging/local_text.h"
#include "messaging/modem_time.h"
#include "messaging/numbers.h"
#include "messaging/text_codec.h"
#include "phonebook/contact_store.h"
#include "session/message_sync.h"
#include "startup/application.h"
#include "ui/edit_ex.h"
#include "ui/skin_label.h"
#include "ui/skin_message_box.h"

namespace app {

namespace {

using messaging::BoxKind;

// The panel lies over the main window's display; places are given in the
// main window's units and moved by the panel's origin.
constexpr QPoint kOrigin(16, 40);
// The panel's fixed size, placed at kOrigin inside the main window.
constexpr QSize kPanelSize(260, 182);
// Converts a place given in main-window units into panel coordinates. For example, At(20, 41, 30,
// 16) gives QRect(4, 1, 30, 16).
QRect At(int x, int y, int w, int h) {
    return QRect(x - kOrigin.x(), y - kOrigin.y(), w, h);
}

// The compose box: its byte limit and its two widths.
constexpr int kComposeLimit = 90;
// FitComposeWidth switches between this width and kComposeWideWidth, depending on whether the
// box's vertical scroll bar is in use.
constexpr int kComposeWidth = 118;
constexpr int kComposeWideWidth = 132;
// Type word of the compose box: any text, the owner told of every change.
constexpr uint32_t kComposeType = 1;

constexpr const char* kEmptyReceived = "받은 메세지가 없습니다.";
constexpr const char* kEmptySent = "보낸 메세지가 없습니다.";
constexpr const char* kEmptyUsim = "USIM에 메세지가 없습니다.";
constexpr const char* kEmptyDrafts = "임시보관함 메세지가 없습니다.";
constexpr const char* kPageMessage = "호출메시지";
constexpr const char* kPleaseContact = "연락 바랍니다.";
constexpr const char* kTimeFormat = "%1년 %2월 %3일 %4시 %5분 %6초";
constexpr const char* kTooManyRecipients =
    "동시 전송 최대 수신자가 초과 되었습니다.\n최대 동시 수신자는 20명입니다.";

// Used both for the panel's own fill and as the background of its skin labels, so the labels blend
// into the panel.
const QColor kPanelColour(12, 17, 26);
const QColor kLabelColour(238, 242, 250);

// Icons of the list by number: 0-1 received, 2-7 sent and other outgoing
// states, 5-12 the USIM box, 9 a draft.
QIcon ListIcon(int number) {
    // There are 14 colours, so icon numbers 0 to 13 each get their own colour.
    static const QColor colours[] = {
        {150, 150, 150}, {255, 200, 40},  {80, 160, 255},  {80, 160, 255},  {80, 160, 255},
        {120, 200, 120}, {255, 200, 40},  {120, 200, 120}, {120, 200, 120}, {200, 120, 220},
        {120, 200, 120}, {120, 200, 120}, {120, 200, 120}, {120, 200, 120},
    };
    // Numbers outside the table are clamped: -1 draws as entry 0, and 20 draws as entry 13.
    const int n = std::clamp(number, 0, static_cast<int>(std::size(colours)) - 1);
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[n]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 2, 8, 6), 1.5, 1.5);
    return QIcon(pixmap);
}

// Maps a box and a row's tag to an icon number. Received or Sent with tag 1 gives 0, Usim with tag
// 1 gives 5, and Drafts always gives 9.
int IconNumber(BoxKind box, int tag) {
    switch (box) {
        case BoxKind::Received:
        case BoxKind::Sent:
            return tag - 1;
        case BoxKind::Usim:
            return tag + 4;
        case BoxKind::Drafts:
            return 9;
    }
    // Reached only for a BoxKind value that none of the cases names.
    return 0;
}

}  // namespace

// Receives the worker's posts. Each message is queued onto the panel's thread, so the worker never
// touches widgets itself.
class CSmsDlg::WorkerViewImpl : public modem::MessagingView {
  public:
    explicit WorkerViewImpl(CSmsDlg& window) : window_(window) {}
    // Posted: the worker goes on; the panel handles it on its own thread.
    void Post(uint32_t message, uint64_t wParam, int64_t lParam) override {
        // The lambda captures the impl and calls the panel later, on the panel's thread; the
        // worker does not wait for it.
        gui::Queue(window_, [this, message, wParam, lParam] {
            window_.OnWindowMessage(message, wParam, lParam);
        });
    }

  private:
    CSmsDlg& window_;
};

// sync_ is built from *codec_, so codec_ must already be initialised when sync_ is constructed.
CSmsDlg::CSmsDlg(CCorbelDlg& main)
    : QWidget(&main),
      main_(main),
      workerView_(std::make_unique<WorkerViewImpl>(*this)),
      codec_(std::make_unique<messaging::TextCodec>()),
      sync_(std::make_unique<session::MessageSync>(main.Session(), *codec_)) {
    setObjectName(QString::number(kDialogId));
    setGeometry(QRect(kOrigin, kPanelSize));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // The compose box and the counter belong to the main window's controls, not to this panel. The
    // panel only configures them and shows or hides them.
    compose_ = main.Controls().hiddenEdit;
    counter_ = main.Controls().Label(ctl::kMessageLine);
    compose_->SetType(kComposeType);
    compose_->SetLimits(kComposeLimit, kComposeLimit);
    // Every change the box reports arrives as OnWindowMessage with wParam 0, which is the case in
    // which kMsgCounter refreshes the counter.
    compose_->SetOwner({[this](unsigned message) { OnWindowMessage(message, 0, 0); }, {}});
    CreateControls();
    CreateMenus();
    // The panel stays hidden until OpenPanel shows it.
    hide();
}

CSmsDlg::~CSmsDlg() {
    // Detaches this panel's view from the worker so that later worker messages no longer reach it.
    main_.Session().Worker().AttachMessagingView(nullptr);
    // Clears the owner so the shared compose box stops calling back into this panel.
    if (compose_) compose_->SetOwner({});
}

modem::MessagingView& CSmsDlg::WorkerView() {
    return *workerView_;
}

QPushButton* CSmsDlg::MakeButton(int id, const char* face, const char* tip, QRect where) {
    auto* button = new QPushButton(QString::fromUtf8(face), this);
    button->setObjectName(QString::number(id));
    button->setToolTip(QString::fromUtf8(tip));
    button->setAutoDefault(false);
    button->setGeometry(where);
    return button;
}

// Places the eight top buttons in a row at y 41, 31 units apart: x is 20, 51, 82 and so on, up to
// 237.
void CSmsDlg::CreateControls() {
    const struct {
        int id;
        const char* face;
        const char* tip;
    } row[] = {
        {kNew, "New", "메세지 작성"},    {kInBox, "In", "받은편지함"},
        {kOutBox, "Out", "보낸편지함"},  {kUsimBox, "SIM", "USIM"},
        {kDrafts, "임시", "임시보관함"}, {kDelete, "Del", "메세지 지우기"},
        {kPhoneBook, "pb", "폰북"},      {kClose, "x", "프로그램 종료"},
    };
    int x = 20;
    for (const auto& b : row) {
        QPushButton* button = MakeButton(b.id, b.face, b.tip, At(x, 41, 30, 16));
        x += 31;
        switch (b.id) {
            case kNew:
                connect(button, &QPushButton::clicked, this, [this] { SmsView(kViewNew); });
                break;
            case kInBox:
                connect(button, &QPushButton::clicked, this, [this] { SmsView(kViewInBox); });
                break;
            case kOutBox:
                connect(button, &QPushButton::clicked, this, [this] { SmsView(kViewOutBox); });
                break;
            case kUsimBox:
                connect(button, &QPushButton::clicked, this, [this] { SmsView(kViewUsim); });
                break;
            case kDrafts:
                connect(button, &QPushButton::clicked, this, [this] { SmsView(kViewDrafts); });
                break;
            case kDelete:
                // The delete button is kept as a member, unlike the other buttons in the row.
                delete_ = button;
                connect(button, &QPushButton::clicked, this, &CSmsDlg::OnDeleteButton);
                break;
            case kPhoneBook:
                connect(button, &QPushButton::clicked, this, [this] {
                    // The phone book is opened by asking the main window through its message
                    // handler, not directly.
                    main_.OnWindowMessage(kMsgMainRequest, request::kPhoneBookPicker, 0);
                });
                break;
            case kClose:
                connect(button, &QPushButton::clicked, this, &CSmsDlg::OnCloseButton);
                break;
        }
    }

    send_ = MakeButton(kSend, "Send", "메세지 보내기", At(224, 70, 46, 20));
    connect(send_, &QPushButton::clicked, this, &CSmsDlg::StartSend);
    reply_ = MakeButton(kReply, "Reply", "", At(224, 94, 46, 20));
    connect(reply_, &QPushButton::clicked, this, &CSmsDlg::OnReplyButton);
    prev_ = MakeButton(kPrev, "Prev", "이전으로", At(224, 118, 46, 20));
    connect(prev_, &QPushButton::clicked, this, &CSmsDlg::OnPrevButton);

    auto label = [this](int id, QRect where) {
        auto* l = new zui::CSkinLabel(this);
        l->setObjectName(QString::number(id));
        l->SetColours(kPanelColour, kLabelColour);
        l->SetAlignment(zui::LabelAlignment::Left);
        l->setGeometry(where);
        return l;
    };
    title_ = label(kTitleLabel, At(20, 57, 200, 13));
    party_ = label(kPartyLabel, At(20, 70, 68, 14));
    empty_ = label(kEmptyLabel, At(24, 100, 240, 16));

    numberBox_ = new QLineEdit(this);
    numberBox_->setObjectName(QString::number(kNumberBox));
    numberBox_->setGeometry(At(20, 85, 68, 18));

    // Column 1 holds the recipient text; column 0 holds the row's number, starting at 1.
    recipients_ = new QTableWidget(messaging::kRecipientRows, 2, this);
    recipients_->setObjectName(QString::number(kRecipientList));
    recipients_->setGeometry(At(20, 105, 68, 56));
    recipients_->horizontalHeader()->hide();
    recipients_->verticalHeader()->hide();
    // Column 0 keeps the row's number for the list's own use; the narrow
    // panel shows only the recipients.
    recipients_->setColumnHidden(0, true);
    recipients_->horizontalHeader()->setStretchLastSection(true);
    recipients_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    recipients_->verticalHeader()->setDefaultSectionSize(16);
    recipients_->setSelectionBehavior(QAbstractItemView::SelectRows);
    recipients_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < messaging::kRecipientRows; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // Without Qt::ItemIsEditable, the number cells cannot be edited.
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        recipients_->setItem(r, 0, number);
        // Every row gets a column-1 item up front, so the later item(r, 1) calls always find one.
        recipients_->setItem(r, 1, new QTableWidgetItem(QString()));
    }

    messages_ = new QTreeWidget(this);
    messages_->setObjectName(QString::number(kMessageList));
    messages_->setColumnCount(2);
    messages_->header()->hide();
    messages_->setRootIsDecorated(false);
    messages_->setColumnWidth(0, 40);
    // Extended selection lets several messages be selected at once. SelectedKeys then returns
    // every selected message.
    messages_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    messages_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(messages_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Column 0 holds the store's row index, so a click passes that key on rather than the
        // row's position.
        if (item) OnMessageClicked(item->text(0).toLongLong());
    });
    connect(messages_, &QTreeWidget::customContextMenuRequested, this, &CSmsDlg::OnListContextMenu);
}

void CSmsDlg::CreateMenus() {
    // Each menu is named by its number and each action by its command id. Every action is routed
    // to OnCommand with that id.
    auto menu = [this](int number, std::initializer_list<std::pair<int, const char*>> items) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::number(number));
        for (const auto& [command, text] : items) {
            QAction* action = m->addAction(QString::fromUtf8(text));
            action->setObjectName(QString::number(command));
            const int c = command;
            connect(action, &QAction::triggered, this, [this, c] { OnCommand(c); });
        }
        return m;
    };
    deleteMenu_ = menu(194, {{kCmdDeleteOne, "지우기"}, {kCmdDeleteAll, "모두 지우기"}});
    toUsimMenu_ = menu(220, {{kCmdCopyToUsim, "USIM에 저장"}});
    toPcMenu_ = menu(281, {{kCmdCopyToPc, "컴퓨터에 저장"}});
    replyMenu_ = menu(282, {{kCmdReply, "답장"}, {kCmdForward, "전달"}});
}

// --- Layouts -------------------------------------------------------------

void CSmsDlg::CommonLayout() {
    // Resets the panel to a common state with everything hidden; BoxLayout and ComposeLayout then
    // show only what their view needs.
    send_->setText(QStringLiteral("Send"));
    for (QWidget* w : std::initializer_list<QWidget*>{party_, numberBox_, recipients_, messages_,
                                                      empty_, send_, reply_, prev_, title_})
        w->hide();
    counter_->hide();
    ShowComposeBox(false);
    // Restores the list's full height, because OnMessageClicked moves and shrinks it.
    messages_->setGeometry(At(20, 71, 252, 148));
}

void CSmsDlg::BoxLayout() {
    title_->show();
    messages_->show();
    reply_->show();
    prev_->show();
}

void CSmsDlg::ComposeLayout() {
    party_->SetText(QString::fromUtf8("받는사람"));
    party_->show();
    numberBox_->show();
    recipients_->show();
    send_->show();
    prev_->show();
    ShowComposeBox(true);
}

void CSmsDlg::ShowComposeBox(bool show) {
    compose_->setEnabled(show);
    compose_->setVisible(show);
    // The box is a main-window control, so raising it keeps it above the panel when it is shown.
    if (show) compose_->raise();
}

// --- Views ---------------------------------------------------------------

void CSmsDlg::OpenPanel(int mode) {
    show();
    raise();
    // Synchronises messages before any view is built, so the lists and titles read up-to-date
    // data.
    sync_->SyncForPanel();
    // Mode 2 opens the compose view and also passes 2 on as the compose option. Any other mode
    // opens the in box.
    if (mode == 2)
        SmsView(kViewNew, mode);
    else
        SmsView(kViewInBox);
}

void CSmsDlg::SmsView(int view, int option) {
    const bool compose = view == kViewNew || view == kViewReply || view == kViewAfterSend;
    // Draft handling runs before view_ changes, so it still sees the view being left.
    if (!compose) AskDraftWhenLeaving();
    DebugLog(LEVEL_ST | LEVEL_SMS, "SmsView: %d Page View", view);
    view_ = view;
    CommonLayout();
    // The compose text survives only for the draft, forward and keep-text options; any other
    // option clears it.
    if (option != kKeepDraft && option != kForward && option != kKeepText)
        compose_->SetText(QString());
    messages_->clearSelection();
    switch (view) {
        case kViewInBox:
            BoxLayout();
            // Pulls new messages into the database before the received list is read, so they
            // appear in it.
            if (sync_->NewMessageCount() > 0) sync_->GetMemDataToDB();
            ShowBox(BoxKind::Received, kEmptyReceived);
            messages_->clearSelection();
            break;
        case kViewOutBox:
            BoxLayout();
            ShowBox(BoxKind::Sent, kEmptySent);
            break;
        case kViewUsim:
            BoxLayout();
            ShowBox(BoxKind::Usim, kEmptyUsim);
            break;
        case kViewDrafts:
            BoxLayout();
            send_->setText(QString::fromUtf8("재전송"));
            send_->show();
            ShowBox(BoxKind::Drafts, kEmptyDrafts);
            break;
        case kViewNew:
        case kViewReply:
        case kViewAfterSend:
            ShowCompose(view, option);
            break;
        default:
            // 0, 7 and anything else: the panel without content.
            view_ = kViewNone;
            break;
    }
}

void CSmsDlg::ShowBox(BoxKind kind, const char* emptyText) {
    box_ = kind;
    RefreshTitle();
    RefreshList();
    empty_->SetText(QString::fromUtf8(emptyText));
    // The empty-box text is shown only when the list has no rows, and it is raised above the list.
    empty_->setVisible(messages_->topLevelItemCount() == 0);
    if (empty_->isVisible()) empty_->raise();
}

void CSmsDlg::RefreshTitle() {
    // For example, 2 unread out of 10 gives "받은편지함 (2/10)" for Received. Sent and Drafts show only
    // the count, such as "(10)".
    const messaging::BoxCount c = sync_->Store().CountBox(box_);
    QString text;
    switch (box_) {
        case BoxKind::Received:
            text = QString::fromUtf8("%1 (%2/%3)")
                       .arg(QString::fromUtf8("받은편지함"))
                       .arg(c.unread)
                       .arg(c.count);
            break;
        case BoxKind::Sent:
            text = QString::fromUtf8("%1 (%2)").arg(QString::fromUtf8("보낸편지함")).arg(c.count);
            break;
        case BoxKind::Usim:
            text = QString("%1 (%2/%3)").arg("USIM").arg(c.unread).arg(c.count);
            break;
        case BoxKind::Drafts:
            text = QString::fromUtf8("%1 (%2)").arg(QString::fromUtf8("임시보관함")).arg(c.count);
            break;
    }
    title_->SetText(text);
}

void CSmsDlg::RefreshList() {
    // The tree is rebuilt from scratch, which drops the selection; callers that want it back
    // restore it with SelectKeys.
    messages_->clear();
    for (const messaging::SmsRow& row : sync_->Store().ListBox(box_)) {
        auto* item = new QTreeWidgetItem(messages_);
        item->setText(0, QString::number(row.index));
        item->setText(1,
                      row.message.empty() ? QString::fromUtf8(kPageMessage) : Local(row.message));
        item->setIcon(1, ListIcon(IconNumber(box_, row.tag)));
        // The icon number is also stored under Qt::UserRole, so it can be read back without the
        // icon.
        item->setData(1, Qt::UserRole, IconNumber(box_, row.tag));
    }
}

void CSmsDlg::ShowCompose(int view, int option) {
    ComposeLayout();
    recipients_->setCurrentCell(0, 1);
    compose_->setFocus();
    if (view == kViewNew) compose_->SetText(QString());
    RefreshCounter();
    counter_->show();
    counter_->raise();
    // Queued names fill rows from the top, stopping at kRecipientRows. The queue itself is not
    // consumed here.
    if (option != kKeepDraft) {
        int row = 0;
        for (const QString& name : recipientQueue_) {
            if (row >= messaging::kRecipientRows) break;
            SetRecipientRow(row++, name);
        }
    }
    // A plain new message (option 0) then clears both the rows and the queue, undoing the
    // placement above.
    if (view == kViewNew && option == 0) {
        ClearRecipientRows();
        recipientQueue_.clear();
        numberBox_->setText(Local(messaging::OwnNumber()));
    } else if (view == kViewReply) {
        recipientQueue_.clear();
        // A reply puts the number box's text, which is the party of the message being viewed, into
        // row 0. A forward leaves row 0 empty instead.
        if (option != kKeepDraft)
            SetRecipientRow(0, option == kForward ? QString() : numberBox_->text());
        numberBox_->setText(Local(messaging::OwnNumber()));
    } else if (view == kViewAfterSend) {
        // After a send, the panel returns to an empty view. SmsView(kViewNone) is not a compose
        // view, so the draft prompt runs again.
        SmsView(kViewNone);
        return;
    } else {
        numberBox_->clear();
    }
    SelectFirstEmptyRecipient();
}

// If every row is filled, the current cell is left unchanged.
void CSmsDlg::SelectFirstEmptyRecipient() {
    for (int r = 0; r < messaging::kRecipientRows; ++r) {
        if (recipients_->item(r, 1)->text().isEmpty()) {
            recipients_->setCurrentCell(r, 1);
            return;
        }
    }
}

// --- The message view ----------------------------------------------------

void CSmsDlg::OnMessageClicked(int64_t index) {
    const std::optional<messaging::SmsRow> row = sync_->Store().ReadRow(index);
    // An index that the store does not find leaves the panel unchanged.
    if (!row) return;
    // The list moves down to make room for the text.
    messages_->setGeometry(At(20, 182, 252, 38));
    const bool received = row->tag == messaging::kTagRead || row->tag == messaging::kTagUnread;
    // The time is hidden when it is 0, or when the message is stored on USIM and was not received.
    if (row->time == 0 || (row->storageType == messaging::kStorageUsim && !received)) {
        counter_->hide();
    } else {
        // The counter label is reused to show the message time while a message is being viewed.
        const messaging::CivilTime t = messaging::DecodeTime(row->time);
        counter_->SetText(QString::fromUtf8(kTimeFormat)
                              .arg(t.year)
                              .arg(t.month)
                              .arg(t.day)
                              .arg(t.hour)
                              .arg(t.minute)
                              .arg(t.second));
        counter_->show();
        counter_->raise();
    }
    ShowComposeBox(true);
    compose_->SetText(row->message.empty() ? QString::fromUtf8(kPleaseContact)
                                           : Local(row->message));
    FitComposeWidth();
    party_->SetText(QString::fromUtf8(received ? "보낸사람" : "받은사람"));
    party_->show();
    if (view_ == kViewDrafts) {
        // A draft's number field holds all of its recipients; it is split back into the 20 rows.
        const messaging::RecipientRows rows = messaging::SplitDraftRecipients(row->number);
        for (int r = 0; r < messaging::kRecipientRows; ++r)
            SetRecipientRow(r, Local(rows[static_cast<size_t>(r)]));
        recipients_->show();
        numberBox_->hide();
    } else {
        // The number is normalised before the contact lookup. NameForNumber falls back to the
        // number itself when no name matches.
        numberBox_->setText(Local(NameForNumber(messaging::NormaliseNumber(row->number))));
        numberBox_->show();
    }
    // Only unread messages in the in box or the USIM box are marked read. The list is refreshed
    // only when marking succeeds, and the selection is kept across the rebuild.
    if ((view_ == kViewInBox || view_ == kViewUsim) && row->tag == messaging::kTagUnread &&
        sync_->MarkRead(index)) {
        const QList<int64_t> selected = SelectedKeys();
        RefreshList();
        RefreshTitle();
        SelectKeys(selected);
    }
}

// --- The compose box -----------------------------------------------------

void CSmsDlg::OnWindowMessage(unsigned message, uint64_t wParam, int64_t lParam) {
    // Both the worker's queued posts and the compose box's notifications come through here.
    switch (message) {
        case kMsgSendResult:
            OnSendResult(wParam, lParam);
            break;
        case kMsgCounter:
            if (wParam == 0) RefreshCounter();
            break;
        case kMsgSendAgain:
            StartSend();
            break;
        default:
            break;
    }
}

void CSmsDlg::RefreshCounter() {
    FitComposeWidth();
    // The box keeps a line break as one character, as the count wants it.
    const int length = static_cast<int>(Cp949(compose_->Text()).size());
    counter_->SetText(QString::fromStdString(messaging::CounterText(length)));
}

void CSmsDlg::FitComposeWidth() {
    // A scroll bar maximum above 0 means the text no longer fits, so the box takes the wider
    // width.
    const bool scrolls = compose_->verticalScrollBar()->maximum() > 0;
    compose_->resize(scrolls ? kComposeWideWidth : kComposeWidth, compose_->height());
}

QString CSmsDlg::ComposeText() const {
    return compose_->Text();
}

void CSmsDlg::SetComposeText(const QString& text) {
    compose_->SetText(text);
    RefreshCounter();
}

// --- Recipient rows ------------------------------------------------------

void CSmsDlg::ClearRecipientRows() {
    for (int r = 0; r < messaging::kRecipientRows; ++r) recipients_->item(r, 1)->setText(QString());
}

int CSmsDlg::EmptyRecipientRows() const {
    int empty = 0;
    for (int r = 0; r < messaging::kRecipientRows; ++r)
        if (recipients_->item(r, 1)->text().isEmpty()) ++empty;
    return empty;
}

void CSmsDlg::QueueRecipients(const QStringList& names) {
    recipientQueue_ << names;
}

bool CSmsDlg::PlaceQueuedRecipients() {
    // Placement is all or nothing. With 3 names queued and only 2 empty rows, none are placed, the
    // queue is emptied and the user is told.
    if (recipientQueue_.size() > EmptyRecipientRows()) {
        recipientQueue_.clear();
        Tell(kTooManyRecipients, QMessageBox::Information);
        return false;
    }
    // Only empty rows are filled, in order, and filled rows are skipped. The loop stops when the
    // queue runs out.
    for (int r = 0; r < messaging::kRecipientRows && !recipientQueue_.isEmpty(); ++r) {
        if (recipients_->item(r, 1)->text().isEmpty())
            recipients_->item(r, 1)->setText(recipientQueue_.takeFirst());
    }
    SelectFirstEmptyRecipient();
    return true;
}

QStringList CSmsDlg::RecipientRows() const {
    QStringList rows;
    for (int r = 0; r < messaging::kRecipientRows; ++r) rows << recipients_->item(r, 1)->text();
    return rows;
}

void CSmsDlg::SetRecipientRow(int row, const QString& text) {
    // Row numbers outside 0 to kRecipientRows - 1 are ignored.
    if (row >= 0 && row < messaging::kRecipientRows) recipients_->item(row, 1)->setText(text);
}

QString CSmsDlg::TitleText() const {
    return title_->Text();
}

QString CSmsDlg::EmptyText() const {
    // Gives an empty string whenever the empty-box label is hidden, even if it still holds text.
    return empty_->isVisible() ? empty_->Text() : QString();
}

QString CSmsDlg::NumberBoxText() const {
    return numberBox_->text();
}

QString CSmsDlg::PartyLabelText() const {
    return party_->Text();
}

QList<int64_t> CSmsDlg::ListedKeys() const {
    QList<int64_t> keys;
    for (int i = 0; i < messages_->topLevelItemCount(); ++i)
        keys << messages_->topLevelItem(i)->text(0).toLongLong();
    return keys;
}

QList<int64_t> CSmsDlg::SelectedKeys() const {
    QList<int64_t> keys;
    for (int i = 0; i < messages_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = messages_->topLevelItem(i);
        if (item->isSelected()) keys << item->text(0).toLongLong();
    }
    return keys;
}

void CSmsDlg::SelectKeys(const QList<int64_t>& keys) {
    messages_->clearSelection();
    for (int i = 0; i < messages_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = messages_->topLevelItem(i);
        if (keys.contains(item->text(0).toLongLong())) {
            item->setSelected(true);
            // NoUpdate moves the current item without changing the selection. When several keys
            // match, the last one becomes current.
            messages_->setCurrentItem(item, 1, QItemSelectionModel::NoUpdate);
        }
    }
}

int64_t CSmsDlg::CurrentKey() const {
    const QList<int64_t> keys = SelectedKeys();
    // Returns 0 when nothing is selected, and otherwise the first selected key in list order.
    return keys.isEmpty() ? 0 : keys.first();
}

// --- Text and names --------------------------------------------------------

std::string CSmsDlg::Cp949(const QString& text) const {
    return messaging::Utf8ToCp949(text.toStdString());
}

QString CSmsDlg::Local(const std::string& cp949) const {
    return QString::fromStdString(messaging::Cp949ToUtf8(cp949));
}

std::string CSmsDlg::NumberForName(const std::string& name) const {
    // Opens a ContactStore on the session's database for each lookup. When no contact matches, the
    // name itself is returned.
    const std::string number =
        phonebook::ContactStore(main_.Session().DatabasePath()).NumberForName(name);
    return number.empty() ? name : number;
}

std::string CSmsDlg::NameForNumber(const std::string& number) const {
    const std::string name =
        phonebook::ContactStore(main_.Session().DatabasePath()).NameForNumber(number);
    return name.empty() ? number : name;
}

int CSmsDlg::Tell(const QString& text, int icon, int buttons) {
    // A button mask of 0 falls back to a lone Ok button.
    return ShowProductBox(this, text, static_cast<QMessageBox::Icon>(icon),
                          buttons ? static_cast<QMessageBox::StandardButtons>(buttons)
                                  : QMessageBox::StandardButtons(QMessageBox::Ok));
}

// --- Painting and showing --------------------------------------------------

void CSmsDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole panel is filled with one colour, which the skin labels' background matches.
    painter.fillRect(rect(), kPanelColour);
}

void CSmsDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // On each show with no view or the in-box view, the received box's title is recounted, so its
    // numbers are current.
    if (view_ == kViewNone || view_ == kViewInBox) {
        box_ = BoxKind::Received;
        RefreshTitle();
    }
}

}  // namespace app
