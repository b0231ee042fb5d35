// Sending from the messaging panel: one submission at a time through the
// send slot, a result (0x5F5) per recipient, a sent-box row for each, the
// progress dialog while it runs and the list of those not sent after it.
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "gui/main_window/main_window.h"
#include "gui/messaging/sms_progress_dialog.h"
#include "gui/messaging/sms_window.h"
#include "gui/shell/gui_thread.h"
#include "log/debug_log.h"
#include "messaging/modem_time.h"
#include "messaging/outgoing_text.h"
#include "messaging/text_codec.h"
#include "modem/message_calls.h"
#include "modem/work_ids.h"
#include "session/message_sync.h"
#include "ui/edit_ex.h"

namespace app {

namespace {

// kComposeLimit is the limit handed to ChooseOutgoing. kFailurePauseMs is how long a failure stays
// on the progress dialog before the next recipient is sent.
constexpr int kComposeLimit = 90;
constexpr int kFailurePauseMs = 1000;
// These are the service statuses compared in StartSend. kSrvService always passes, and any other
// value passes only when it is above kSrvAboveLowPower.
constexpr int kSrvService = 2;
constexpr int kSrvAboveLowPower = 4;

constexpr const char* kNoService = "네트워크가 서비스 상태가 아닙니다.";
constexpr const char* kCannotSend = "SMS를 보낼 수 없습니다.";
constexpr const char* kEnterNumber = "전화번호를 넣으시기 바랍니다.";
constexpr const char* kSendingTo = "%1님에게 보내고 있습니다.";
constexpr const char* kFailedTo = "%1님에게 보내기 실패하였습니다.";
constexpr const char* kDraftQuestion = "메시지를 작성중이었습니다.\n임시보관함에 저장하시겠습니까";

// Waits without blocking the window's events.
void PauseMs(int ms) {
    // The nested loop keeps handling events, so a stop from the progress dialog or a queued window
    // message can run during the pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

void CSmsDlg::StartSend() {
    modem::ModemState& state = main_.Session().State();
    const int srv = state.lastSrvStatus.load();
    // Worked cases: status 2 passes, statuses 3 and 4 are refused, and status 5 passes.
    if (srv != kSrvService && srv <= kSrvAboveLowPower) {
        Tell(kNoService, QMessageBox::Warning);
        return;
    }
    // The service check comes first, so its warning also shows while a send runs. A second send
    // request is then ignored.
    if (sending_) return;
    if (state.lastRegistrationCause.load() != 0) {
        Tell(kCannotSend, QMessageBox::Critical);
        return;
    }

    const std::string typed = Cp949(ComposeText());
    // The text is judged in CP949 bytes. A TooLong verdict returns focus to the compose box, and
    // nothing is queued.
    const messaging::OutgoingText out = messaging::ChooseOutgoing(typed, kComposeLimit);
    if (out.verdict == messaging::OutgoingVerdict::TooLong) {
        Tell(messaging::TooLongMessage(out), QMessageBox::Warning);
        compose_->setFocus();
        return;
    }

    messaging::RecipientRows rows;
    const QStringList shown = RecipientRows();
    for (int r = 0; r < messaging::kRecipientRows; ++r)
        rows[static_cast<size_t>(r)] = Cp949(shown[r]);
    messaging::RecipientQueue queue = messaging::CollectRecipients(rows);
    if (queue.tooLongRow > 0) {
        Tell(messaging::RecipientTooLongText(queue.tooLongRow), QMessageBox::Warning);
        return;
    }
    if (queue.queue.empty()) {
        Tell(kEnterNumber, QMessageBox::Warning);
        return;
    }

    // From here the panel counts as sending, and Send stays disabled until the send ends, is
    // stopped or its failure list is handled.
    sending_ = true;
    send_->setEnabled(false);
    // The text as it goes: an empty box sends the "please contact" text.
    fullText_ = typed.empty() ? std::string(messaging::kEmptyMessageText) : typed;
    // The encoding and the text are kept for the sent-box rows that OnSendResult writes.
    encoding_ = static_cast<int>(out.encoding);
    book_.Begin(std::move(queue.queue));
    // NumberForName turns the first queued entry into the number actually sent to.
    destination_ = NumberForName(book_.TakeNext());
    const std::string callback = Cp949(NumberBoxText());
    const int total = book_.Total();
    // The send slot is reset and filled in one update. Only this first recipient carries the
    // callback number from the number box.
    main_.Session().State().UpdateRecords([&](modem::ModemRecords& r) {
        r.sendSlot = modem::SendSlot{};
        r.sendSlot.submission.encoding = static_cast<uint8_t>(out.encoding);
        r.sendSlot.submission.destination = destination_;
        r.sendSlot.submission.callback = callback;
        r.sendSlot.submission.userData = out.userData;
        r.sendSlot.submission.userDataLength = out.userDataLength;
        r.sendSlot.recipients = total;
    });
    DebugLog(LEVEL_SMS, "Start Send SMS Number %s", destination_.c_str());
    // Idle before the submission is queued: the worker marks it submitted.
    state.sendState.store(modem::kSendIdle);
    // The first submission goes to the head of the worker's queue.
    main_.Session().Worker().PostDmWork(modem::DM_SMS_SEND, modem::QueueEnd::Head);
    progressText_ = QString::fromUtf8(kSendingTo).arg(Local(NameForNumber(destination_)));

    // The modal dialog polls book_ for its position and progressText_ for its line, and it calls
    // StopSend when stopped. Results arrive through OnSendResult while exec runs.
    CSmsProgressDlg progress([this] { return book_.Index(); }, total,
                             [this] { return progressText_; }, [this] { StopSend(); }, this);
    // progress_ points at this stack dialog only during exec, so the result handler does not reach
    // it afterwards.
    progress_ = &progress;
    progress.exec();
    progress_ = nullptr;

    // After failures, the failure list resets the send state itself. Otherwise the button and the
    // flag are reset here, and this also covers a stop, which does not re-enable the button.
    if (book_.FailedCount() > 0) {
        RunFailedList();
        return;
    }
    send_->setEnabled(true);
    sending_ = false;
}

void CSmsDlg::OnSendResult(uint64_t wParam, int64_t lParam) {
    // A result after a stop, or one that no send of this panel waits for.
    if (main_.Session().State().Records().sendSlot.cancelled || !sending_) return;
    const bool failed = messaging::IsSendFailure(wParam, lParam);
    // A failure reported with wParam zero is logged as kFailedResult, so a failure never logs code
    // zero.
    if (failed && wParam == 0) wParam = messaging::kFailedResult;
    DebugLog(LEVEL_SMS, "SMS Mo Msg  Result wParam=%d, lParam=%d", static_cast<int>(wParam),
             static_cast<int>(lParam));

    // The sent box keeps every recipient, also those that failed.
    messaging::SmsRow row;
    row.storageType = messaging::kStorageModem;
    row.slot = 0;
    row.tag = messaging::kTagSent;
    row.infoFlag = messaging::kInfoComposed;
    row.newFlag = 1;
    row.number = destination_;
    row.encoding = encoding_;
    row.message = fullText_;
    row.time = messaging::EncodeLocalNow();
    sync_->Store().AddRow(row);

    // A failure is recorded in the book and shown for kFailurePauseMs before the send moves on.
    const QString name = Local(NameForNumber(destination_));
    if (failed) {
        DebugLog(LEVEL_SMS, "====>Send SMS FAIL %s", destination_.c_str());
        book_.RecordFailure(destination_);
        progressText_ = QString::fromUtf8(kFailedTo).arg(name);
        if (progress_) progress_->Update();
        PauseMs(kFailurePauseMs);
        // Stopped while the failure was shown.
        if (main_.Session().State().Records().sendSlot.cancelled || !sending_) return;
    } else {
        progressText_ = QString::fromUtf8(kSendingTo).arg(name);
        if (progress_) progress_->Update();
    }

    // For the next entry, only the destination and the callback change in the slot, so the
    // encoding and the text stay those of the first submission. This later submission goes to the
    // tail of the worker's queue.
    if (book_.AdvanceToNext()) {
        destination_ = NumberForName(book_.TakeNext());
        // The following recipients go without a callback number.
        main_.Session().State().UpdateRecords([&](modem::ModemRecords& r) {
            r.sendSlot.submission.destination = destination_;
            r.sendSlot.submission.callback.clear();
        });
        DebugLog(LEVEL_SMS, "Send SMS Number %s", destination_.c_str());
        main_.Session().Worker().PostDmWork(modem::DM_SMS_SEND, modem::QueueEnd::Tail);
        progressText_ = QString::fromUtf8(kSendingTo).arg(Local(NameForNumber(destination_)));
        if (progress_) progress_->Update();
        return;
    }
    // With no entry left, the send ends here.
    FinishSend();
}

void CSmsDlg::FinishSend() {
    // The button and the flag are reset, the rows and the queued names are emptied, and the
    // after-send view shows. Then the progress dialog closes and the succeeded count is reported
    // against the total.
    send_->setEnabled(true);
    sending_ = false;
    ClearRecipientRows();
    recipientQueue_.clear();
    SmsView(kViewAfterSend);
    if (progress_) progress_->accept();
    Tell(messaging::SendSummaryText(book_.Succeeded(), book_.Total()), QMessageBox::Information);
}

void CSmsDlg::StopSend() {
    if (!sending_) return;
    // The cancel flag in the records makes OnSendResult drop late results. book_.Stop receives the
    // current destination and a name-to-number conversion.
    main_.Session().State().UpdateRecords(
        [](modem::ModemRecords& r) { r.sendSlot.cancelled = true; });
    book_.Stop(destination_, [this](const std::string& name) { return NumberForName(name); });
    sending_ = false;
    ClearRecipientRows();
    recipientQueue_.clear();
}

void CSmsDlg::RunFailedList() {
    QStringList failed;
    for (const std::string& entry : book_.Failed()) failed << Local(entry);
    // The failed entries are listed in a dialog, and accepting it prepares the same text for
    // another send.
    CGroupSmsRlt dialog(failed, this);
    const int answer = dialog.exec();
    send_->setEnabled(true);
    sending_ = false;
    if (answer == QDialog::Accepted) {
        // The text goes again as it went: the after-send view emptied the
        // box, so the kept text is put back with the failed recipients.
        SmsView(kViewReply, kKeepDraft);
        SetComposeText(Local(fullText_));
        ClearRecipientRows();
        // At most kRecipientRows failed entries are placed, and any beyond that are left out.
        for (int r = 0; r < failed.size() && r < messaging::kRecipientRows; ++r)
            SetRecipientRow(r, failed[r]);
        // The new send goes through the GUI thread's queue as kMsgSendAgain, so it starts only
        // after this call has returned.
        gui::Queue(*this, [this] { OnWindowMessage(kMsgSendAgain, 0, 0); });
        return;
    }
    SmsView(kViewAfterSend);
}

void CSmsDlg::SaveDraft() {
    // Empty text saves nothing. The recipient rows are joined into the draft's number field.
    const std::string text = Cp949(ComposeText());
    if (text.empty()) return;
    messaging::RecipientRows rows;
    const QStringList shown = RecipientRows();
    for (int r = 0; r < messaging::kRecipientRows; ++r)
        rows[static_cast<size_t>(r)] = Cp949(shown[r]);
    messaging::SmsRow row;
    row.storageType = messaging::kStorageDraft;
    row.slot = 0;
    row.tag = messaging::kTagDraft;
    row.infoFlag = messaging::kInfoComposed;
    row.newFlag = 1;
    row.number = messaging::JoinDraftRecipients(rows);
    // Drafts are stored with Gsm7 as their encoding, whatever the text holds.
    row.encoding = static_cast<int>(messaging::Encoding::Gsm7);
    // The text is cut to kStoredTextBytes and then at its first NUL. For example, "ab\0\0" becomes
    // "ab", and a text without a NUL keeps its size.
    std::string stored = messaging::FitCp949(text, messaging::kStoredTextBytes);
    stored.resize(stored.find('\0') == std::string::npos ? stored.size() : stored.find('\0'));
    row.message = stored;
    row.time = messaging::EncodeLocalNow();
    sync_->Store().AddRow(row);
}

void CSmsDlg::AskDraftWhenLeaving() {
    // Only the new and reply views can leave a draft, and the question is asked only when the text
    // is not empty.
    if (view_ != kViewNew && view_ != kViewReply) return;
    if (!ComposeText().isEmpty() && Tell(kDraftQuestion, QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        SaveDraft();
    // In these two views the compose box is emptied whether the draft was saved, declined or never
    // asked about.
    compose_->SetText(QString());
}

}  // namespace app
