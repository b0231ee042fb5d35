// The messaging panel's commands: reply and forward, delete one or all
// (the USIM's copies too), copy to the USIM or the computer, leaving and
// closing the panel.
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "gui/main_window/main_window.h"
#include "gui/messaging/sms_window.h"
#include "gui/tray/notice_window.h"
#include "log/debug_log.h"
#include "modem/message_calls.h"
#include "modem/work_ids.h"
#include "session/message_sync.h"
#include "ui/edit_ex.h"
#include "ui/skin_label.h"

namespace app {

namespace {

constexpr const char* kSelectMessage = "메세지를 선택하여 주십시요.";
constexpr const char* kDeleteSelected = "선택된 메세지를 지우시겠습니까?";
constexpr const char* kDeleteEverything = "모든 메세지를 지우시겠습니까?";
constexpr const char* kAllDeleted = "데이타를 모두 지웠습니다.";
constexpr const char* kClosedStatus = "\n\nZanto";
constexpr int kLastOutgoingTag = 8;

}  // namespace

// Dispatches the pop-up menus' commands. Reply and forward both open the reply view, and forward
// adds the kForward option. Any other number is ignored.
void CSmsDlg::OnCommand(int command) {
    switch (command) {
        case kCmdDeleteOne:
            DeleteSelected();
            break;
        case kCmdDeleteAll:
            DeleteAll();
            break;
        case kCmdCopyToUsim:
            CopySelected(true);
            break;
        case kCmdCopyToPc:
            CopySelected(false);
            break;
        case kCmdReply:
            SmsView(kViewReply, 0);
            break;
        case kCmdForward:
            SmsView(kViewReply, kForward);
            break;
        default:
            break;
    }
}

void CSmsDlg::OnReplyButton() {
    // A current key of zero means no row is chosen, so the button refuses in every view before
    // anything opens.
    if (CurrentKey() == 0) {
        Tell(kSelectMessage, QMessageBox::Warning);
        return;
    }
    switch (view_) {
        case kViewInBox:
        case kViewUsim:
            // The received and USIM boxes offer the reply menu, opened at the button's right edge,
            // instead of replying at once. The sent box reopens its text with kKeepText, and
            // drafts reopen with kKeepDraft.
            replyMenu_->popup(reply_->mapToGlobal(QPoint(reply_->width(), 0)));
            break;
        case kViewOutBox:
            SmsView(kViewReply, kKeepText);
            break;
        case kViewDrafts:
            SmsView(kViewReply, kKeepDraft);
            break;
        default:
            SmsView(kViewReply, 0);
            break;
    }
}

void CSmsDlg::OnDeleteButton() {
    deleteMenu_->popup(delete_->mapToGlobal(QPoint(0, delete_->height())));
}

void CSmsDlg::OnListContextMenu(const QPoint& at) {
    // Only a click on a row opens a menu. The received and sent boxes offer copying to the USIM,
    // the USIM box offers copying to the computer, and other views offer nothing.
    if (!messages_->itemAt(at)) return;
    QMenu* menu = nullptr;
    if (view_ == kViewInBox || view_ == kViewOutBox)
        menu = toUsimMenu_;
    else if (view_ == kViewUsim)
        menu = toPcMenu_;
    if (menu) menu->popup(messages_->viewport()->mapToGlobal(at));
}

void CSmsDlg::DeleteSelected() {
    // Only the current row is deleted, not the whole selection. The deletion happens only when the
    // modal notice answers kResultOk.
    const int64_t key = CurrentKey();
    if (key == 0) {
        Tell(kSelectMessage, QMessageBox::Warning);
        return;
    }
    if (main_.RunModalNotice(QString::fromUtf8(kDeleteSelected), CUserModaless::kOkNoButtons) !=
        CUserModaless::kResultOk)
        return;
    sync_->DeleteMessage(key);
    // The list is rebuilt before the title, so the title counts the list without the deleted row.
    // The selection is then cleared.
    RefreshList();
    RefreshTitle();
    messages_->clearSelection();
}

void CSmsDlg::DeleteAll() {
    // An empty list asks nothing and deletes nothing.
    if (messages_->topLevelItemCount() == 0) return;
    if (main_.RunModalNotice(QString::fromUtf8(kDeleteEverything), CUserModaless::kOkNoButtons) !=
        CUserModaless::kResultOk)
        return;
    // The delete button stays disabled until the refresh below has run.
    delete_->setEnabled(false);
    messaging::CDaoSmsDb& store = sync_->Store();
    switch (view_) {
        case kViewInBox:
            // The received box is the modem-stored rows tagged read and unread, so both tags are
            // removed.
            store.DeleteByTag(messaging::kStorageModem, messaging::kTagRead);
            store.DeleteByTag(messaging::kStorageModem, messaging::kTagUnread);
            break;
        case kViewOutBox:
            // Modem-stored rows are removed for every tag from kTagSent up to kLastOutgoingTag,
            // both included.
            for (int tag = messaging::kTagSent; tag <= kLastOutgoingTag; ++tag)
                store.DeleteByTag(messaging::kStorageModem, tag);
            break;
        case kViewUsim: {
            // The card's copies go first, while the panel shows them.
            if (isVisible()) {
                // Rows with a negative slot have no card position, so they are left out of the
                // slot list whose address goes to the worker.
                modem::UsimSlotList usimSlots;
                for (const messaging::SmsRow& row : store.ListBox(messaging::BoxKind::Usim))
                    if (row.slot >= 0) usimSlots.push_back(static_cast<uint32_t>(row.slot));
                main_.Session().Worker().SubDmFunction(modem::DM_SMS_REMOVEALL, 0,
                                                       modem::FromWorker::No,
                                                       reinterpret_cast<uintptr_t>(&usimSlots));
            }
            // The panel's own USIM rows are removed for every tag from kTagRead to
            // kLastOutgoingTag. This happens whether or not the card call above was made.
            for (int tag = messaging::kTagRead; tag <= kLastOutgoingTag; ++tag)
                store.DeleteByTag(messaging::kStorageUsim, tag);
            break;
        }
        case kViewDrafts:
            store.DeleteDrafts();
            break;
        // Other views remove nothing from the store, yet the refresh and the notice below still
        // run.
        default:
            break;
    }
    RefreshList();
    RefreshTitle();
    // The empty label shows only when the refreshed list has no rows.
    empty_->setVisible(messages_->topLevelItemCount() == 0);
    delete_->setEnabled(true);
    Tell(kAllDeleted, QMessageBox::Information);
}

void CSmsDlg::CopySelected(bool toUsim) {
    const QList<int64_t> keys = SelectedKeys();
    if (keys.isEmpty()) return;
    if (toUsim) {
        session::CopyToUsimResult last = session::CopyToUsimResult::Copied;
        for (int64_t key : keys) {
            last = sync_->CopyToUsim(key);
            // The loop stops at the first full-card result, and the remaining keys are not tried.
            // Only the result of the last key tried decides whether the success notice shows.
            if (last == session::CopyToUsimResult::UsimFull) break;
        }
        // The full card and a failed write have told their own box.
        if (last == session::CopyToUsimResult::Copied)
            Tell(session::kUsimCopiedText, QMessageBox::Warning);
    } else {
        // Copies to the computer are not checked one by one, and the notice follows in every case.
        for (int64_t key : keys) sync_->CopyToPc(key);
        Tell(session::kPcCopiedText, QMessageBox::Warning);
    }
    RefreshList();
    RefreshTitle();
    // The refresh rebuilds the rows, so the copied keys are selected again afterwards.
    SelectKeys(keys);
}

void CSmsDlg::OnPrevButton() {
    // A compose text may first be saved as a draft, then the panel returns to view 0.
    AskDraftWhenLeaving();
    SmsView(kViewNone);
}

void CSmsDlg::OnCloseButton() {
    // A submission waits for its result: the panel stays.
    if (main_.Session().State().sendState.load() == modem::kSendSubmitted) return;
    AskDraftWhenLeaving();
    // The compose edit, its box and the counter belong to the main window, which raises them above
    // the panel. They are emptied and hidden here, apart from hiding the panel itself.
    compose_->SetText(QString());
    ShowComposeBox(false);
    counter_->hide();
    // The main window's status line gets kClosedStatus, and the phone book panel is hidden
    // together with this one.
    main_.SetStatusText(QString::fromUtf8(kClosedStatus));
    main_.HidePhoneBookPanel();
    // The view is reset before hiding, so CurrentView reports none afterwards.
    view_ = kViewNone;
    hide();
}

}  // namespace app
