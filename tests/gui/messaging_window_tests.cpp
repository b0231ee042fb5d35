// The messaging panel against the simulated modem: sends to several
// recipients with one refused, a stop in the middle, the refusals before a
// send, the box titles, reply and forward, deleting (an unread message, the
// whole USIM box) and closing while a submission waits.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <sstream>

#include "gui/main_window_fixture.h"
#include "gui/messaging/sms_progress_dialog.h"
#include "gui/messaging/sms_window.h"
#include "gui/tray/notice_window.h"
#include "message_control_commands.h"
#include "messaging/local_text.h"
#include "messaging/sms_store.h"
#include "modem/message_calls.h"
#include "modem_simulator.h"
#include "phonebook/contact_store.h"
#include "ui/edit_ex.h"
#include "ui/skin_label.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CGroupSmsRlt;
using app::CSmsDlg;
using app::CSmsProgressDlg;

// Converts a UTF-8 literal to a QString, so the Korean expected texts and inputs below compare
// correctly against the widgets' text.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Under an X server (QT_QPA_PLATFORM=xcb, e.g. Xvfb) also the desktop as
// the server shows it, taken with ImageMagick's import.
void SaveDesktopShot(const QString& name) {
    // Does nothing unless the platform plugin is xcb and DISPLAY is set, so offscreen runs take
    // only the window screenshots from SaveScreenshot.
    if (QGuiApplication::platformName() != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) return;
    // Pumps the event queue twenty times so pending paints reach the X server before the root
    // window is captured.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // QProcess::execute blocks until import exits; the file lands in ZANTO_SCREENSHOT_DIR with a
    // "-x11.png" suffix, beside the plain window shot of the same name.
    QProcess::execute("import", {"-display", qEnvironmentVariable("DISPLAY"), "-window", "root",
                                 QStringLiteral(ZANTO_SCREENSHOT_DIR "/") + name + "-x11.png"});
}

// Answers the modal windows that come up while it lives: message boxes and
// the notice window's questions (Yes/OK unless told No), the failed-list
// dialog as told; the progress dialog is left to `onProgress`.
class ModalAnswerer {
  public:
    // The 20 ms repeating timer only fires while some event loop runs, such as a modal's exec or a
    // WaitFor, which is exactly when a modal can be waiting for an answer.
    ModalAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }
    // The default answer once nextNo is empty.
    bool answerNo = false;
    // Answers for the next questions in turn (true: No); then answerNo.
    QList<bool> nextNo;
    // The failed list's answer; its entries are kept.
    bool sendAgain = false;
    // Runs inside Poll before the failed list's button is clicked, so a test can change the
    // simulator (for example clear the refused destination) before the retry starts.
    std::function<void()> beforeSendAgain;
    // Called on every tick while the progress dialog is the active modal, not once, so the handler
    // must keep its own flag to act a single time.
    std::function<void(CSmsProgressDlg&)> onProgress;
    // Text of each message box and notice question, in the order they appeared.
    QStringList texts;
    // One entry per failed-list dialog shown, holding that dialog's list.
    QList<QStringList> failedLists;

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        // The progress dialog is checked before the "answered" mark, so it keeps reaching
        // onProgress on every tick instead of being answered once.
        if (auto* progress = qobject_cast<CSmsProgressDlg*>(modal)) {
            if (onProgress) onProgress(*progress);
            return;
        }
        // The dynamic property marks a modal whose answer is already queued; without it the next
        // tick, arriving before the queued answer runs, would record and answer the same dialog
        // twice.
        if (modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        // A QPointer, since the modal may close and be deleted before the queued answer runs; the
        // lambdas then find it null and do nothing.
        QPointer<QWidget> target(modal);
        // An entry of nextNo is taken here for every answered modal, the failed-list dialog
        // included, even though that dialog's answer comes from sendAgain.
        const bool no = nextNo.isEmpty() ? answerNo : nextNo.takeFirst();
        if (auto* failed = qobject_cast<CGroupSmsRlt*>(modal)) {
            failedLists << failed->Entries();
            const bool again = sendAgain;
            if (again && beforeSendAgain) beforeSendAgain();
            Later([target, again] {
                // Clicks the control with id 1 when sending again, the one with id 2 otherwise.
                if (target) Control<QPushButton>(*target, again ? 1 : 2)->click();
            });
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Every message box the panel raises is expected to carry the application title.
            EXPECT_EQ(box->windowTitle(), "Zanto");
            texts << box->text();
            Later([target, no] {
                auto* b = qobject_cast<QMessageBox*>(target.data());
                if (!b) return;
                // A box offering Yes is a question and ends with Yes or No as told; any other box
                // is a notice and ends with Ok; done() returns that code from the box's exec.
                if (b->standardButtons() & QMessageBox::Yes)
                    b->done(no ? QMessageBox::No : QMessageBox::Yes);
                else
                    b->done(QMessageBox::Ok);
            });
            return;
        }
        // The notice window's question (dialog 270).
        if (auto* label = Control<zui::CSkinLabel>(*modal, app::CUserModaless::kLabelId))
            texts << label->Text();
        // Any other modal is taken as the notice window: its label text is recorded when found,
        // and its No or OK button is clicked by id.
        Later([target, no] {
            if (!target) return;
            const int id = no ? app::CUserModaless::kNoButtonId : app::CUserModaless::kOkButtonId;
            if (auto* button = Control<QPushButton>(*target, id)) button->click();
        });
    }
    // Queues the answer on the timer's thread, so it runs after Poll returns, from whichever event
    // loop is spinning; the modal is never closed from inside the timer slot that found it.
    template <typename Fn>
    void Later(Fn fn) {
        QMetaObject::invokeMethod(&timer_, std::move(fn), Qt::QueuedConnection);
    }
    QTimer timer_;
};

class MessagingWindowTest : public SimulatorWindowTest {
  protected:
    void SetUp() override {
        SimulatorWindowTest::SetUp();
        // Every test starts from the "ready" preset; the 50 ms submit delay keeps sends short
        // while still going through the progress dialog.
        UsePreset("ready");
        Set("sms.submit_delay_ms", "50");
    }
    void Set(const char* name, const char* value) {
        std::string error;
        // A failing ASSERT here only returns from Set; the simulator's error text is attached to
        // the failure.
        ASSERT_TRUE(simulator_->State().Set(name, value, error)) << error;
    }
    // Splits the line on whitespace and passes both the words and the raw line to the SMS control
    // commands; a refused command fails the test, but its output is still returned.
    std::string Sim(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        const zsim::ControlReply reply = zsim::SmsControl(simulator_->State(), words, line);
        EXPECT_TRUE(reply.ok) << line << ": " << reply.error;
        return reply.output;
    }
    // The main window in service, then the messaging panel opened as the
    // messaging button opens it.
    CSmsDlg& Open(CCorbelDlg& window) {
        window.show();
        // The panel is opened only once the settings control is enabled, a USIM is present, an own
        // number is known and lastSrvStatus reads 2.
        EXPECT_TRUE(WaitFor([&] {
            const auto& s = window.Session().State();
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   s.usimPresent.load() && s.ownNumberCount.load() > 0 &&
                   s.lastSrvStatus.load() == 2;
        }));
        // Opened through UserActiveView, as the messaging button does, and then checked to be both
        // the visible messaging window and the registered messaging panel.
        EXPECT_TRUE(window.UserActiveView(static_cast<int>(app::Panel::Messaging), 0));
        CSmsDlg* panel = window.MessagingWindow();
        EXPECT_TRUE(panel && panel->isVisible());
        EXPECT_EQ(window.MessagingPanel(), panel);
        return *panel;
    }
    // Opens a fresh store on the fixture's database file on each call, so every read sees what the
    // panel has written by then.
    messaging::CDaoSmsDb Store() { return messaging::CDaoSmsDb(folder_.DatabasePath()); }
    // Seeds a row marked read in infoFlag with newFlag 1 and encoding 16, its text stored as
    // CP949; the tag argument alone decides whether the box titles count it as unread. Returns the
    // new row's key.
    int64_t AddMessage(int storage, int tag, const char* number, const char* text, uint32_t time) {
        messaging::SmsRow row;
        row.storageType = storage;
        row.tag = tag;
        row.infoFlag = messaging::kInfoRead;
        row.newFlag = 1;
        row.number = number;
        row.encoding = 16;
        row.message = messaging::Utf8ToCp949(text);
        row.time = time;
        return Store().AddRow(row);
    }
    void AddContact(const char* name, const char* number) {
        phonebook::Contact c;
        c.name = messaging::Utf8ToCp949(name);
        c.number = number;
        ASSERT_NE(phonebook::ContactStore(folder_.DatabasePath()).AddContact(c), 0);
    }
    // Switches to the new-message view first, then fills only the rows given, by index, and sets
    // the text.
    static void Compose(CSmsDlg& panel, const QStringList& rows, const char* text) {
        panel.SmsView(CSmsDlg::kViewNew);
        for (int r = 0; r < rows.size(); ++r) panel.SetRecipientRow(r, rows[r]);
        panel.SetComposeText(Q(text));
    }
    // Sorted, so comparisons do not depend on the order in which recipients were sent.
    QStringList SentNumbers() {
        QStringList numbers;
        for (const auto& row : Store().ListBox(messaging::BoxKind::Sent))
            numbers << QString::fromStdString(row.number);
        numbers.sort();
        return numbers;
    }
};

TEST_F(MessagingWindowTest, ThreeRecipientsWithTheSecondRefusedThenSentAgain) {
    // The simulator refuses 0102; the contact makes the name in the third row resolve to 0103.
    Set("sms.refused_destination", "0102");
    AddContact("김철수", "0103");
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        ModalAnswerer modals;
        modals.sendAgain = true;
        // Clearing the refusal before the retry lets the second attempt to 0102 go through.
        modals.beforeSendAgain = [&] { Set("sms.refused_destination", ""); };
        Compose(panel, {"0101", "0102", Q("김철수")}, "안녕 hello");
        // "10" is consistent with counting CP949 bytes: two Hangul syllables at two bytes each,
        // one space and five letters.
        EXPECT_EQ(window.Controls().Label(app::ctl::kMessageLine)->Text(), "10/90");
        panel.StartSend();
        // The failed recipient goes again on its own, with the same text.
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 2 && !panel.Sending(); }));
        EXPECT_EQ(modals.texts,
                  (QStringList{Q("SMS 발신 하였습니다. (2/3)"), Q("SMS 발신 하였습니다. (1/1)")}));
        ASSERT_EQ(modals.failedLists.size(), 1);
        EXPECT_EQ(modals.failedLists[0], QStringList{"0102"});
        // A sent-box row per result, the refused one too.
        EXPECT_EQ(SentNumbers(), (QStringList{"0101", "0102", "0102", "0103"}));
        const std::string sent = Sim("sms sent");
        // The simulator logs one line per submission, four in all, the refused one included.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), '\n'), 4) << sent;
        EXPECT_NE(sent.find("to=0103"), std::string::npos);
        for (const auto& row : Store().ListBox(messaging::BoxKind::Sent))
            EXPECT_EQ(messaging::Cp949ToUtf8(row.message), "안녕 hello");
        EXPECT_TRUE(Control<QPushButton>(panel, CSmsDlg::kSend)->isEnabled());
        // After the send finishes, the send button is enabled again and every recipient row is
        // empty.
        EXPECT_EQ(panel.RecipientRows().join(""), "");
    });
}

TEST_F(MessagingWindowTest, StopAfterTheFirstOfFourLeavesThreeFailed) {
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        ModalAnswerer modals;
        bool stopped = false;
        modals.onProgress = [&](CSmsProgressDlg& progress) {
            // Book().Index() reaching 1 means the first result is in; the stop is clicked once,
            // while the counter shows the second of four.
            if (stopped || panel.Book().Index() < 1) return;
            stopped = true;
            EXPECT_EQ(progress.CountText(), "( 2 / 4 )");
            Control<QPushButton>(progress, CSmsProgressDlg::kStop)->click();
        };
        // The second result is asked for a second after its submission:
        // the stop comes first.
        Compose(panel, {"0101", "0102", "0103", "0104"}, "x");
        // The checks follow without WaitFor because the test expects StartSend to return only once
        // the progress dialog has ended.
        panel.StartSend();
        EXPECT_TRUE(stopped);
        ASSERT_EQ(modals.failedLists.size(), 1);
        // The three unsent recipients reach the failed list; sendAgain is false, so it is answered
        // without a retry and no result notice is recorded.
        EXPECT_EQ(modals.failedLists[0].size(), 3);
        EXPECT_FALSE(panel.Sending());
        EXPECT_TRUE(Control<QPushButton>(panel, CSmsDlg::kSend)->isEnabled());
        EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();
    });
}

TEST_F(MessagingWindowTest, RefusalsBeforeASendSendNothing) {
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        ModalAnswerer modals;
        // Each case is a refusal before any submission, with the notice it must give.
        struct Case {
            const char* name;
            QStringList rows;
            const char* told;
        } cases[] = {
            {"21 characters in row 3",
             {"0101", "", QString(21, '9'), "0104"},
             "3번째 번호 :  최대 자리수는 20자 입니다."},
            {"no recipient", {}, "전화번호를 넣으시기 바랍니다."},
        };
        // Expecting the no-recipient notice in the second case means switching to the new view has
        // cleared the first case's rows.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Compose(panel, c.rows, "hi");
            panel.StartSend();
            ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 1; }));
            EXPECT_EQ(modals.texts.takeFirst(), Q(c.told));
            EXPECT_FALSE(panel.Sending());
            // A refusal must leave the composed text in place.
            EXPECT_EQ(panel.ComposeText(), "hi");
        }
        // With lastRegistrationCause set to 3 the panel refuses to send at all, and the simulator
        // logs nothing.
        window.Session().State().lastRegistrationCause.store(3);
        Compose(panel, {"0101"}, "hi");
        panel.StartSend();
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 1; }));
        EXPECT_EQ(modals.texts.takeFirst(), Q("SMS를 보낼 수 없습니다."));
        EXPECT_EQ(Sim("sms sent"), "");
    });
}

TEST_F(MessagingWindowTest, BoxTitlesCountTheirRows) {
    // Five modem rows, the first two unread, give the in-box title its "(2/5)": unread over total.
    for (int i = 0; i < 5; ++i)
        AddMessage(messaging::kStorageModem, i < 2 ? messaging::kTagUnread : messaging::kTagRead,
                   "0101", "받은 메세지", 1000 + i);
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        EXPECT_EQ(panel.CurrentView(), CSmsDlg::kViewInBox);
        EXPECT_EQ(panel.TitleText(), Q("받은편지함 (2/5)"));
        EXPECT_EQ(panel.ListedKeys().size(), 5);
        panel.SmsView(CSmsDlg::kViewOutBox);
        // The sent box title shows only its total.
        EXPECT_EQ(panel.TitleText(), Q("보낸편지함 (0)"));
        EXPECT_EQ(panel.EmptyText(), Q("보낸 메세지가 없습니다."));
        EXPECT_TRUE(panel.ListedKeys().isEmpty());
        panel.SmsView(CSmsDlg::kViewDrafts);
        EXPECT_EQ(panel.TitleText(), Q("임시보관함 (0)"));
        EXPECT_EQ(Control<QPushButton>(panel, CSmsDlg::kSend)->text(), Q("재전송"));
    });
}

TEST_F(MessagingWindowTest, ReplyAndForwardFillTheRecipientRow) {
    AddContact("홍길동", "01055556666");
    // The sender is in +82 form while the contact holds the local number, yet the number box shows
    // the contact's name.
    const int64_t key = AddMessage(messaging::kStorageModem, messaging::kTagUnread, "+821055556666",
                                   "점심 먹자", 1000);
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        panel.OnMessageClicked(key);
        EXPECT_EQ(panel.PartyLabelText(), Q("보낸사람"));
        EXPECT_EQ(panel.NumberBoxText(), Q("홍길동"));
        EXPECT_EQ(panel.ComposeText(), Q("점심 먹자"));
        // Opening the message marks it read, so the unread count drops to 0.
        EXPECT_EQ(panel.TitleText(), Q("받은편지함 (0/1)"));  // read now
        panel.SelectKeys({key});
        panel.OnCommand(CSmsDlg::kCmdReply);
        EXPECT_EQ(panel.CurrentView(), CSmsDlg::kViewReply);
        EXPECT_EQ(panel.RecipientRows()[0], Q("홍길동"));
        // Reply and forward both leave this same number in the number box.
        EXPECT_EQ(panel.NumberBoxText(), "01098765432");
        EXPECT_EQ(panel.ComposeText(), "");

        // Reply changed the view, so the in-box is reopened and the message clicked and selected
        // again before forwarding.
        panel.SmsView(CSmsDlg::kViewInBox);
        panel.OnMessageClicked(key);
        panel.SelectKeys({key});
        panel.OnCommand(CSmsDlg::kCmdForward);
        EXPECT_EQ(panel.RecipientRows()[0], "");
        EXPECT_EQ(panel.ComposeText(), Q("점심 먹자"));
        EXPECT_EQ(panel.NumberBoxText(), "01098765432");
    });
}

TEST_F(MessagingWindowTest, DeletingAnUnreadMessageAsksFirst) {
    const int64_t key =
        AddMessage(messaging::kStorageModem, messaging::kTagUnread, "0101", "안 읽음", 1000);
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        ModalAnswerer modals;
        // With nothing selected, the panel asks for a selection and deletes nothing.
        panel.OnCommand(CSmsDlg::kCmdDeleteOne);
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 1; }));
        EXPECT_EQ(modals.texts.takeFirst(), Q("메세지를 선택하여 주십시요."));

        panel.SelectKeys({key});
        modals.answerNo = true;
        panel.OnCommand(CSmsDlg::kCmdDeleteOne);
        // "No" at the panel's own question: nothing more is asked.
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 1; }));
        EXPECT_EQ(modals.texts.takeFirst(), Q("선택된 메세지를 지우시겠습니까?"));
        EXPECT_TRUE(Store().ReadRow(key).has_value());

        // Yes there, No to the unread question: the row stays.
        panel.SelectKeys({key});
        modals.answerNo = false;
        // Yes to the panel's question, then No to the unread question; both entries are used up by
        // this delete.
        modals.nextNo = {false, true};
        panel.OnCommand(CSmsDlg::kCmdDeleteOne);
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 2; }));
        EXPECT_EQ(modals.texts[1],
                  Q("읽지 않은 메시지입니다. 삭제하시겠습니까?\n확인을 누르시면 삭제가 됩니다."));
        EXPECT_TRUE(Store().ReadRow(key).has_value());
        modals.texts.clear();

        // nextNo is empty again, so both questions get Yes and the row is removed from the store
        // and the list.
        modals.answerNo = false;
        panel.SelectKeys({key});
        panel.OnCommand(CSmsDlg::kCmdDeleteOne);
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 2; }));
        EXPECT_FALSE(Store().ReadRow(key).has_value());
        EXPECT_TRUE(panel.ListedKeys().isEmpty());
    });
}

TEST_F(MessagingWindowTest, DeleteAllInTheUsimBoxEmptiesTheCard) {
    // Two messages are put on the simulated USIM, so the USIM box starts with two rows, both
    // counted as unread.
    Sim("sms receive usim 0101 gsm one");
    Sim("sms receive usim 0102 gsm two");
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        ModalAnswerer modals;
        panel.SmsView(CSmsDlg::kViewUsim);
        EXPECT_EQ(panel.TitleText(), Q("USIM (2/2)"));
        panel.OnCommand(CSmsDlg::kCmdDeleteAll);
        // Delete-all asks once and then reports; afterwards the card is empty in the simulator and
        // in the title.
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 2; }));
        EXPECT_EQ(modals.texts, (QStringList{Q("모든 메세지를 지우시겠습니까?"),
                                             Q("데이타를 모두 지웠습니다.")}));
        EXPECT_EQ(Sim("sms list usim"), "");
        EXPECT_EQ(panel.TitleText(), Q("USIM (0/0)"));
        EXPECT_EQ(panel.EmptyText(), Q("USIM에 메세지가 없습니다."));
    });
}

TEST_F(MessagingWindowTest, ClosingWhileASubmissionWaitsDoesNothing) {
    // A ten-minute submit delay keeps the submission waiting for as long as the test needs.
    Set("sms.submit_delay_ms", "600000");
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        ModalAnswerer modals;
        bool closeTried = false;
        bool stillShown = false;
        modals.onProgress = [&](CSmsProgressDlg& progress) {
            if (closeTried) return;
            // The close is tried only once the session reports the submission as submitted, not
            // merely queued.
            if (window.Session().State().sendState.load() != modem::kSendSubmitted) return;
            closeTried = true;
            Control<QPushButton>(panel, CSmsDlg::kClose)->click();
            stillShown = panel.isVisible();
            // Stopping the send ends the progress dialog, so StartSend returns.
            Control<QPushButton>(progress, CSmsProgressDlg::kStop)->click();
        };
        Compose(panel, {"0101"}, "wait");
        panel.StartSend();
        EXPECT_TRUE(closeTried);
        EXPECT_TRUE(stillShown);
        // Sets the send state back to idle by hand, since the stopped submission never completed
        // and a later close would otherwise find a send still pending.
        window.Session().State().sendState.store(modem::kSendIdle);
        // Leaving the compose view with a text offers a draft.
        modals.texts.clear();
        panel.SmsView(CSmsDlg::kViewNew);
        panel.SetComposeText("draft text");
        // With text in the compose view, closing asks about saving a draft; answered Yes, the
        // panel hides and one draft row is stored.
        Control<QPushButton>(panel, CSmsDlg::kClose)->click();
        EXPECT_FALSE(panel.isVisible());
        ASSERT_EQ(modals.texts.size(), 1);
        EXPECT_EQ(modals.texts[0], Q("메시지를 작성중이었습니다.\n임시보관함에 저장하시겠습니까"));
        ASSERT_EQ(Store().ListBox(messaging::BoxKind::Drafts).size(), 1u);
        // The main window's hidden edit must not be left showing once the panel closes.
        EXPECT_FALSE(window.Controls().hiddenEdit->isVisible());
    });
}

// What the phone book asks: code 2 opens the compose view with the queued
// names, code 5 adds names to the empty rows unless they do not fit.
TEST_F(MessagingWindowTest, PhoneBookRequestsPlaceTheQueuedNames) {
    RunWindow([&](CCorbelDlg& window) {
        Open(window);
        ModalAnswerer modals;
        // The panel is driven here through its MessagingLink interface, as the phone book would
        // drive it.
        app::MessagingLink* link = window.MessagingPanel();
        ASSERT_NE(link, nullptr);
        link->QueueRecipients({"0101", Q("김철수")});
        // The secondary messaging request opens the compose view with the queued names in the
        // first rows, leaving 18 of 20 empty.
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kMessagingSecondary, 0);
        CSmsDlg& panel = *window.MessagingWindow();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(link->CurrentView(), CSmsDlg::kViewNew);
        EXPECT_EQ(panel.RecipientRows().mid(0, 3), (QStringList{"0101", Q("김철수"), ""}));
        EXPECT_EQ(link->EmptyRecipientRows(), 18);

        QStringList many;
        // Nineteen names do not fit into the 18 empty rows, so the request is refused with a
        // notice and none of them is placed.
        for (int i = 0; i < 19; ++i) many << QString("01%1").arg(i);
        link->QueueRecipients(many);
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kRecipients, 0);
        ASSERT_TRUE(WaitFor([&] { return modals.texts.size() == 1; }));
        EXPECT_EQ(modals.texts[0],
                  Q("동시 전송 최대 수신자가 초과 되었습니다.\n최대 동시 수신자는 20명입니다."));
        EXPECT_EQ(link->EmptyRecipientRows(), 18);
        // Two names fit and go into the first empty rows, after the ones already there.
        link->QueueRecipients({"0103", "0104"});
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kRecipients, 0);
        EXPECT_EQ(panel.RecipientRows().mid(0, 5),
                  (QStringList{"0101", Q("김철수"), "0103", "0104", ""}));
        EXPECT_EQ(
            window.OnWindowMessage(app::kMsgMainRequest, app::request::kReadUsimPhoneBook, 0xFF01),
            0);
        // Clearing the rows makes all 20 empty again.
        link->ClearRecipientRows();
        EXPECT_EQ(link->EmptyRecipientRows(), 20);
        EXPECT_FALSE(link->Sending());
    });
}

TEST_F(MessagingWindowTest, ScreenshotWithKoreanContent) {
    AddContact("홍길동", "01055556666");
    // One unread message from a contact and one read message from a bare number, so the list shows
    // both kinds.
    AddMessage(messaging::kStorageModem, messaging::kTagUnread, "01055556666", "점심 같이 먹어요?",
               1000000);
    const int64_t key = AddMessage(messaging::kStorageModem, messaging::kTagRead, "0107",
                                   "회의는 3시입니다.", 2000000);
    RunWindow([&](CCorbelDlg& window) {
        CSmsDlg& panel = Open(window);
        panel.OnMessageClicked(key);
        // First the opened read message, then the compose view with a name and a number, each
        // saved as a window shot and a desktop shot.
        SaveScreenshot(window, "messaging_window_message");
        SaveDesktopShot("messaging_window_message");
        Compose(panel, {Q("홍길동"), "01012345678"}, "안녕하세요, 내일 뵙겠습니다.");
        SaveScreenshot(window, "messaging_window_compose");
        SaveDesktopShot("messaging_window_compose");
    });
}

}  // namespace
}  // namespace mwtest
