// The messaging panel (dialog 136): a child of the main window laid over
// its display, with the four message boxes, the message view and the
// compose view. The compose text is typed into the main window's edit 1097
// and counted in its label 1180, which the panel raises above itself.
//
// Everything here runs on the GUI thread. The command worker's result of a
// submission (0x5F5) reaches the panel through its MessagingView, handed
// over to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>

#include "gui/main_window/messaging_link.h"
#include "gui/messaging/sms_progress_dialog.h"
#include "messaging/send_book.h"
#include "messaging/sms_store.h"
#include "modem/window_views.h"

class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QLineEdit;

namespace messaging {
class TextCodec;
}
namespace session {
class MessageSync;
}
namespace zui {
class CEditEx;
class CSkinLabel;
}  // namespace zui

namespace app {

class CCorbelDlg;

class CSmsDlg : public QWidget, public MessagingLink {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 136;

    // Views.
    enum View : int {
        kViewNone = 0,
        kViewNew = 1,
        kViewReply = 2,
        kViewInBox = 3,
        kViewOutBox = 4,
        kViewUsim = 5,
        kViewAfterSend = 6,
        kViewDrafts = 8,
    };
    // Options of a view request.
    static constexpr int kKeepDraft = 0x1000;
    static constexpr int kForward = 0x2000;
    static constexpr int kKeepText = 0x3000;

    // Controls, by their numbers (also their object names).
    enum Control : int {
        kNew = 1131,
        kInBox = 1135,
        kOutBox = 1138,
        kUsimBox = 1231,
        kDrafts = 1233,
        kSend = 1104,
        kReply = 1112,
        kPrev = 1101,
        kDelete = 32772,
        kPhoneBook = 1108,
        kClose = 1154,
        kMessageList = 1114,
        kRecipientList = 1110,
        kNumberBox = 1106,
        // Labels of this window without a number of their own.
        kTitleLabel = 1136,
        kPartyLabel = 1107,
        kEmptyLabel = 1139,
    };
    // Menu commands.
    enum Command : int {
        kCmdDeleteOne = 32774,
        kCmdDeleteAll = 32773,
        kCmdCopyToUsim = 32778,
        kCmdCopyToPc = 32779,
        kCmdReply = 32781,
        kCmdForward = 32782,
    };
    // Window messages.
    static constexpr unsigned kMsgSendResult = 0x5F5;
    static constexpr unsigned kMsgCounter = 0x5F8;
    static constexpr unsigned kMsgSendAgain = 0x5FB;

    // Child of the main window, hidden until the panel opens.
    explicit CSmsDlg(CCorbelDlg& main);
    ~CSmsDlg() override;

    modem::MessagingView& WorkerView();

    // --- MessagingLink ---------------------------------------------------
    bool PanelVisible() const override { return isVisible(); }
    int CurrentView() const override { return view_; }
    bool Sending() const override { return sending_; }
    void ClearRecipientRows() override;
    int EmptyRecipientRows() const override;
    void QueueRecipients(const QStringList& names) override;

    // --- The panel's operations -----------------------------------------
    // UserActiveView(2, mode): shows the panel, mirrors the USIM and moves
    // the modem's memory, then opens the received box (mode 0) or the
    // compose view with the queued names (mode 2).
    void OpenPanel(int mode);
    // The view request (view, option).
    void SmsView(int view, int option = 0);
    // Message 0x5F9 code 5: the queued names into the empty recipient
    // rows; false (and the refusal shown) when they do not fit.
    bool PlaceQueuedRecipients();
    // A window message to the panel (0x5F5, 0x5F8, 0x5FB).
    void OnWindowMessage(unsigned message, uint64_t wParam, int64_t lParam);
    // A menu command (what the pop-up menus send).
    void OnCommand(int command);
    // A click on a row of the message list: the message view.
    void OnMessageClicked(int64_t index);
    void OnReplyButton();
    void OnDeleteButton();
    // "x": refused while a submission waits for its result.
    void OnCloseButton();
    // "Prev": back to view 0, asking about a draft first.
    void OnPrevButton();

    // --- Sending ----------------------------------------------------------
    void StartSend();
    void OnSendResult(uint64_t wParam, int64_t lParam);
    void StopSend();
    void SaveDraft();

    // --- State for the tests and the other panels -----------------------
    QStringList RecipientRows() const;
    void SetRecipientRow(int row, const QString& text);
    QString TitleText() const;
    QString EmptyText() const;
    // Row keys of the message list, in list order.
    QList<int64_t> ListedKeys() const;
    void SelectKeys(const QList<int64_t>& keys);
    const messaging::SendBook& Book() const { return book_; }
    QString ProgressText() const { return progressText_; }
    QString ComposeText() const;
    void SetComposeText(const QString& text);
    QString NumberBoxText() const;
    QString PartyLabelText() const;
    // The progress dialog while a send runs, else nullptr.
    CSmsProgressDlg* Progress() const { return progress_; }
    session::MessageSync& Sync() { return *sync_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class WorkerViewImpl;

    void CreateControls();
    QPushButton* MakeButton(int id, const char* face, const char* tip, QRect where);
    void CreateMenus();
    void CommonLayout();
    void BoxLayout();
    void ComposeLayout();
    void ShowBox(messaging::BoxKind kind, const char* emptyText);
    void RefreshTitle();
    void RefreshList();
    void ShowCompose(int view, int option);
    void ShowComposeBox(bool show);
    void SelectFirstEmptyRecipient();
    void RefreshCounter();
    void FitComposeWidth();
    void AskDraftWhenLeaving();
    void DeleteSelected();
    void DeleteAll();
    void CopySelected(bool toUsim);
    QList<int64_t> SelectedKeys() const;
    int64_t CurrentKey() const;
    void OnListContextMenu(const QPoint& at);
    void FinishSend();
    void SendNext(const std::string& destination, bool first);
    void RunFailedList();
    std::string Cp949(const QString& text) const;
    QString Local(const std::string& cp949) const;
    std::string NumberForName(const std::string& name) const;
    std::string NameForNumber(const std::string& number) const;

    int Tell(const QString& text, int icon, int buttons = 0);
    int Tell(const std::string& utf8, int icon, int buttons = 0) {
        return Tell(QString::fromStdString(utf8), icon, buttons);
    }
    int Tell(const char* utf8, int icon, int buttons = 0) {
        return Tell(QString::fromUtf8(utf8), icon, buttons);
    }

    CCorbelDlg& main_;
    std::unique_ptr<WorkerViewImpl> workerView_;
    std::unique_ptr<messaging::TextCodec> codec_;
    std::unique_ptr<session::MessageSync> sync_;

    zui::CEditEx* compose_ = nullptr;     // the main window's 1097
    zui::CSkinLabel* counter_ = nullptr;  // the main window's 1180
    zui::CSkinLabel* title_ = nullptr;
    zui::CSkinLabel* party_ = nullptr;
    zui::CSkinLabel* empty_ = nullptr;
    QTreeWidget* messages_ = nullptr;
    QTableWidget* recipients_ = nullptr;
    QLineEdit* numberBox_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* reply_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* delete_ = nullptr;
    QMenu* deleteMenu_ = nullptr;  // 194
    QMenu* toUsimMenu_ = nullptr;  // 220
    QMenu* toPcMenu_ = nullptr;    // 281
    QMenu* replyMenu_ = nullptr;   // 282

    int view_ = kViewNone;
    messaging::BoxKind box_ = messaging::BoxKind::Received;
    // Names the phone book queued for the recipient rows.
    QStringList recipientQueue_;

    // The send.
    messaging::SendBook book_;
    bool sending_ = false;
    std::string destination_;  // being sent to now
    std::string fullText_;     // the composed text, for the sent-box rows
    int encoding_ = 9;
    QString progressText_;
    QPointer<CSmsProgressDlg> progress_;
};

}  // namespace app
