// The phone book panel against the simulated modem: opened by the main
// window after the USIM phone book is read (as a picker or normally), its
// search and group filter, what it hands the messaging panel (a fake link)
// and the dial pad, deleting contacts with their USIM slots, and the
// contact, group and group move dialogs.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <sstream>

#include "gui/main_window/messaging_link.h"
#include "gui/main_window_fixture.h"
#include "gui/phonebook/contact_dialog.h"
#include "gui/phonebook/group_dialogs.h"
#include "gui/phonebook/phonebook_window.h"
#include "gui/tray/notice_window.h"
#include "message_control_commands.h"
#include "modem_simulator.h"
#include "session/phonebook_sync.h"
#include "ui/extent_list_box.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CPhoneBookDlg;

// Builds a QString from UTF-8 bytes, so the Korean literals below compare exactly against the
// texts the widgets and boxes show.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Answers the modal windows that come up while it lives: message boxes with
// Yes (or No when told) or OK, their texts kept in order; each other dialog
// (the contact and group dialogs) with the next queued action.
class Modals {
  public:
    // Polls every 20 ms, so answers are only given while an event loop runs, such as the exec of a
    // modal, a WaitFor or a processEvents call; destroying the object stops the timer and ends the
    // answering.
    Modals() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }
    // Read only for boxes that offer Yes, which then get No instead; boxes with just OK are always
    // answered OK.
    bool answerNo = false;
    // The text of every message box seen, in the order they came up.
    QStringList texts;
    // One action is taken from the front for each non-message-box dialog that comes up; a dialog
    // seen while this is empty gets no action.
    std::deque<std::function<void(QDialog*)>> dialogActions;
    // Returns the texts gathered so far and empties the list, so each check sees only the boxes
    // since the previous Take.
    QStringList Take() {
        QStringList taken = texts;
        texts.clear();
        return taken;
    }

  private:
    // Looks only at the active modal widget, so a box opened by a dialog action is found on a
    // later tick, once it is the topmost modal.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // The property keeps a box whose answer is still queued from being recorded and answered a
        // second time on the next tick.
        if (!modal || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            EXPECT_EQ(box->windowTitle(), "Zanto");
            texts << box->text();
            // The box may be gone before the queued answer runs, for example when the code that
            // opened it closes it; the guarded pointer then turns the answer into nothing.
            QPointer<QMessageBox> target(box);
            // Copied when the box is seen, so changing answerNo afterwards does not change the
            // answer to a box already open.
            const bool no = answerNo;
            // The answer is posted to run later from the event loop instead of inside the timer
            // slot, so the box's own exec returns through its normal path.
            QMetaObject::invokeMethod(
                &timer_,
                [target, no] {
                    if (!target) return;
                    if (target->standardButtons() & QMessageBox::Yes)
                        target->done(no ? QMessageBox::No : QMessageBox::Yes);
                    else
                        target->done(QMessageBox::Ok);
                },
                Qt::QueuedConnection);
            return;
        }
        // Any other dialog, here the contact, group and group move dialogs of the panel.
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || dialogActions.empty()) return;
        // Moved out before the queued call, so the same action never runs for two dialogs.
        auto action = std::move(dialogActions.front());
        dialogActions.pop_front();
        QPointer<QDialog> target(dialog);
        QMetaObject::invokeMethod(
            &timer_,
            [target, action] {
                if (!target) return;
                // The action may click buttons that raise further message boxes; those are
                // answered by later polls while the action's clicks run.
                action(target);
                // The panel keeps its dialogs: the next run is answered anew.
                if (target) target->setProperty("answered", false);
            },
            Qt::QueuedConnection);
    }
    // Owned by the object, so the polling lasts exactly as long as a Modals instance is in scope.
    QTimer timer_;
};

// What the phone book asks of a messaging panel, recorded.
class FakeMessaging : public app::MessagingLink {
  public:
    // visible and view together tell the panel whether a message is being composed; in these tests
    // view 1 with visible true is composing.
    bool visible = false;
    int view = 0;
    bool sending = false;
    // Counts ClearRecipientRows calls, so a test can tell fresh recipient rows from names added to
    // rows already there.
    int clears = 0;
    // Every name handed over, appended across calls until the test clears it.
    QStringList queue;
    bool PanelVisible() const override { return visible; }
    int CurrentView() const override { return view; }
    bool Sending() const override { return sending; }
    void ClearRecipientRows() override { ++clears; }
    // Fixed at 20 free recipient rows, which matches the limit of twenty selected rows the message
    // test checks.
    int EmptyRecipientRows() const override { return 20; }
    void QueueRecipients(const QStringList& names) override { queue << names; }
};

// Adds helpers that drive the simulated modem's phone book and the panel's widgets by their
// control ids.
class PhoneBookWindowTest : public SimulatorWindowTest {
  protected:
    // Splits the command on whitespace and passes both the words and the whole line to the
    // simulator's phone book control; a refused command fails the test with its error, and the
    // output is kept for UsimList and failure messages.
    void Sim(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        const zsim::ControlReply reply = zsim::PhoneBookControl(simulator_->State(), words, line);
        EXPECT_TRUE(reply.ok) << line << ": " << reply.error;
        simOutput_ = reply.output;
    }
    // The simulator's listing of the card's entries; the tests look in it for texts such as "2
    // type" to see which slots are filled.
    std::string UsimList() {
        Sim("pb list usim");
        return simOutput_;
    }
    // A contact on the computer.
    void AddPcContact(int key, const std::string& name, const std::string& number, int group = 0) {
        // The name goes into the SQL as written, so callers pass a quoted literal (with two
        // apostrophes for one, as in 'O''Neil') or a CAST expression; only the number is quoted
        // here. The group defaults to 0.
        folder_.Exec("INSERT INTO quillon_pbook VALUES (" + std::to_string(key) + ", 3, 0, " +
                     name + ", '" + number + "', " + std::to_string(group) + ")");
    }
    // The main window ready, then the panel opened by request 0x5F9 `code`.
    CPhoneBookDlg& Open(CCorbelDlg& window, int mode = 0) {
        // A fixed window position makes the panel's place beside the window predictable.
        window.move(0, 0);
        window.show();
        // Waits until the settings button is enabled and the session has seen the USIM, so the
        // card's phone book has been read before the panel is asked for.
        EXPECT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   window.Session().State().usimPresent.load();
        }));
        // Asks for the phone book panel as a user choice would, with `mode` as the second value.
        window.UserActiveView(static_cast<int>(app::Panel::PhoneBook), mode);
        CPhoneBookDlg* panel = window.PhoneBookWindow();
        EXPECT_TRUE(panel && panel->isVisible());
        return *panel;
    }
    static QTreeWidget& List(CPhoneBookDlg& panel) {
        return *Control<QTreeWidget>(panel, CPhoneBookDlg::kList);
    }
    // The texts of one column of the top-level rows, in the order the list shows them.
    static QStringList Column(CPhoneBookDlg& panel, int column) {
        QStringList out;
        QTreeWidget& list = List(panel);
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(column);
        return out;
    }
    // Selects the rows whose name is in `names` (all rows for an empty list).
    static void Select(CPhoneBookDlg& panel, const QStringList& names) {
        QTreeWidget& list = List(panel);
        // Clears first, so an earlier selection never adds to the rows chosen here.
        list.clearSelection();
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list.topLevelItem(i);
            if (names.isEmpty() || names.contains(row->text(CPhoneBookDlg::kNameColumn)))
                row->setSelected(true);
        }
    }
    // The click runs its slot at once, including any modal it opens, which the answerer closes;
    // processEvents then handles what the slot posted.
    static void Click(QWidget& window, int id) {
        Control<QPushButton>(window, id)->click();
        QApplication::processEvents();
    }
    // setCurrentIndex does not emit activated, which only user choices raise, so it is emitted
    // here for the panel to react as to a user's pick; a missing text ends only this helper
    // through the failed ASSERT.
    static void Choose(QWidget& window, int comboId, const QString& text) {
        auto* combo = Control<QComboBox>(window, comboId);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }

    // Output of the last Sim command, also printed when a listing check fails.
    std::string simOutput_;
};

TEST_F(PhoneBookWindowTest, OpensAfterTheUsimIsReadBesideTheMainWindow) {
    UsePreset("ready");
    Sim("pb add usim 1 01011112222 Lee");
    Sim("pb add usim 3 +821033334444 hex:B1E8C3B6BCF6");             // 김철수
    AddPcContact(7, "CAST(X'C8ABB1E6B5BF' AS TEXT)", "0215550000");  // 홍길동
    RunWindow([&](CCorbelDlg& window) {
        const QRect desktop = window.screen()->availableGeometry();
        ASSERT_GE(desktop.right() - (app::kMainWidth - 1), 390) << "the screen is too narrow";
        // Request code 1: the picker, left of the main window, 15 lower.
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   window.Session().State().usimPresent.load();
        }));
        EXPECT_FALSE(window.ModalBoxOpen());
        // The picker request with a last value of 0 opens the panel after the card has been read.
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kPhoneBookPicker, 0);
        CPhoneBookDlg* panel = window.PhoneBookWindow();
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_EQ(panel->pos(), QPoint(window.x() - 339, window.y() + 15));
        EXPECT_EQ(window.PanelView(), app::Panel::PhoneBook);
        // Opening the panel leaves no modal marker set in the session.
        EXPECT_EQ(window.Session().State().modalMarker.load(), modem::ModalMarker::None);
        EXPECT_FALSE(window.Notice()->isVisible());

        // Every contact by name, with its place.
        EXPECT_EQ(Column(*panel, CPhoneBookDlg::kNameColumn),
                  (QStringList{"Lee", Q("김철수"), Q("홍길동")}));
        EXPECT_EQ(Column(*panel, CPhoneBookDlg::kNumberColumn),
                  (QStringList{"01011112222", "+821033334444", "0215550000"}));
        EXPECT_EQ(Column(*panel, CPhoneBookDlg::kPlaceColumn), (QStringList{"USIM", "USIM", "PC"}));
        EXPECT_EQ(panel->CountLine(), Q("표시된 전화번호 갯수: 3"));
        EXPECT_EQ(Control<QComboBox>(*panel, CPhoneBookDlg::kGroupFilter)->currentText(),
                  Q("전체보기"));
        SaveScreenshot(*panel, "phonebook_window");

        // The tabs: the computer's contacts, then the card's; the history
        // tab keeps the rows shown.
        Click(*panel, CPhoneBookDlg::kTabMemory);
        EXPECT_EQ(Column(*panel, CPhoneBookDlg::kNameColumn), QStringList{Q("홍길동")});
        EXPECT_TRUE(Control<QPushButton>(*panel, CPhoneBookDlg::kTabMemory)->isChecked());
        Click(*panel, CPhoneBookDlg::kTabUsim);
        EXPECT_EQ(Column(*panel, CPhoneBookDlg::kNameColumn), (QStringList{"Lee", Q("김철수")}));
        EXPECT_EQ(panel->CountLine(), Q("표시된 전화번호 갯수: 2"));
        EXPECT_FALSE(Control<QPushButton>(*panel, CPhoneBookDlg::kTabMemory)->isChecked());
        Click(*panel, CPhoneBookDlg::kTabHistory);
        EXPECT_EQ(panel->CurrentTab(), CPhoneBookDlg::Tab::History);
        EXPECT_EQ(Column(*panel, CPhoneBookDlg::kNameColumn), (QStringList{"Lee", Q("김철수")}));

        // Another panel hides it; opened normally it goes right of the window.
        window.UserActiveView(static_cast<int>(app::Panel::None), 0);
        EXPECT_FALSE(panel->isVisible());
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kPhoneBookPicker, 1);
        EXPECT_FALSE(panel->isVisible()) << "lParam 1 only reads the USIM phone book";
        window.UserActiveView(static_cast<int>(app::Panel::PhoneBook), 0);
        EXPECT_TRUE(panel->isVisible());
        // Opened normally, the panel sits right against the window's frame, at the window's top.
        EXPECT_EQ(panel->pos(), QPoint(window.frameGeometry().right() + 1, window.y()));
        // The card's two contacts, read once and not doubled by the openings.
        EXPECT_EQ(window.PhoneBookWindow()->Sync().Store().ListGroup(1)->size(), 2u);
    });
}

TEST_F(PhoneBookWindowTest, SearchFindsSubstringsOrderedByKeyAndFiltersByGroup) {
    UsePreset("ready");
    // Group 2 holds Kimura and Joakim, so the group filter test can pick them out.
    folder_.Exec("INSERT INTO quillon_group VALUES (2, 'Work')");
    // Keys are given out of alphabetical order, so the search result order shows the key order and
    // not the name order.
    AddPcContact(9, "'Akim'", "0101");
    AddPcContact(2, "'Kimura'", "0102", 2);
    AddPcContact(5, "'Joakim'", "0103", 2);
    AddPcContact(4, "'Park'", "0104");
    AddPcContact(6, "'O''Neil'", "0105");
    AddPcContact(8, "'100%'", "0106");
    RunWindow([&](CCorbelDlg& window) {
        CPhoneBookDlg& panel = Open(window);
        Modals modals;
        auto search = [&](const QString& field, const QString& text) {
            Choose(panel, CPhoneBookDlg::kSearchField, field);
            Control<QLineEdit>(panel, CPhoneBookDlg::kSearchText)->setText(text);
            Click(panel, CPhoneBookDlg::kFind);
            return Column(panel, CPhoneBookDlg::kNameColumn);
        };
        // A three-letter name part, wherever it stands, ordered by row key.
        EXPECT_EQ(search(Q("이름"), "kim"), (QStringList{"Kimura", "Joakim", "Akim"}));
        EXPECT_EQ(panel.CountLine(), Q("표시된 전화번호 갯수: 3"));
        // Quotes and wildcards are plain characters of the text.
        EXPECT_EQ(search(Q("이름"), "O'Ne"), QStringList{"O'Neil"});
        EXPECT_EQ(search(Q("이름"), "0%"), QStringList{"100%"});
        EXPECT_EQ(search(Q("전화번호"), "0104"), QStringList{"Park"});
        // Every number holds "010", so all six come back by key: 2 Kimura, 4 Park, 5 Joakim, 6
        // O'Neil, 8 100%, 9 Akim.
        EXPECT_EQ(search(Q("전체(*)"), "010"),
                  (QStringList{"Kimura", "Park", "Joakim", "O'Neil", "100%", "Akim"}));
        // A named field with no text only focuses the box.
        EXPECT_EQ(search(Q("이름"), ""),
                  (QStringList{"Kimura", "Park", "Joakim", "O'Neil", "100%", "Akim"}));

        Choose(panel, CPhoneBookDlg::kGroupFilter, "Work");
        // The group filter lists by name, Joakim before Kimura, unlike the search's key order.
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kNameColumn), (QStringList{"Joakim", "Kimura"}));
        EXPECT_EQ(panel.CountLine(), Q("표시된 전화번호 갯수: 2"));
        Choose(panel, CPhoneBookDlg::kGroupFilter, Q("전체보기"));
        // Showing every group again lists all six in name order.
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kNameColumn),
                  (QStringList{"100%", "Akim", "Joakim", "Kimura", "O'Neil", "Park"}));
        EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();

        // A table that cannot be read: told, the text emptied, the rows kept.
        folder_.Exec("ALTER TABLE quillon_pbook RENAME TO gone");
        Control<QLineEdit>(panel, CPhoneBookDlg::kSearchText)->setText("kim");
        Click(panel, CPhoneBookDlg::kFind);
        // The box is waited for, since it comes up from within the click's processing and is
        // recorded by a later poll.
        ASSERT_TRUE(WaitFor([&] { return !modals.texts.isEmpty(); }));
        EXPECT_EQ(modals.Take(), QStringList{Q("찾는 항목이 없습니다.")});
        EXPECT_EQ(Control<QLineEdit>(panel, CPhoneBookDlg::kSearchText)->text(), "");
        // All six earlier rows remain shown.
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kNameColumn).size(), 6);
    });
}

TEST_F(PhoneBookWindowTest, MessagesTakeAtMostTwentyWhileComposingAndCallsOneContact) {
    UsePreset("ready");
    // Twenty-one computer contacts P01 to P21 with keys 1 to 21, one more than the limit.
    for (int i = 1; i <= 21; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "'P%02d'", i);
        AddPcContact(i, name, "0100" + std::to_string(i));
    }
    AddPcContact(30, "CAST(X'BECBBCF6BEF8C0BD' AS TEXT)", "0109");  // 알수없음
    AddPcContact(31, "'Dash'", "010-1234-5678");
    RunWindow([&](CCorbelDlg& window) {
        FakeMessaging messaging;
        CPhoneBookDlg& panel = Open(window);
        // After the window's start, which puts the real messaging panel in.
        window.SetMessagingPanel(&messaging);
        Modals modals;

        // With nothing selected the Message button only tells so.
        Click(panel, CPhoneBookDlg::kMessage);
        EXPECT_EQ(modals.Take(), QStringList{Q("선택한 항목이 없습니다.")});

        // Composing: 21 rows refused with the limit of 20; 20 are queued.
        messaging.visible = true;
        messaging.view = 1;
        QStringList twentyOne;
        // Zero padded to two digits to match the inserted names P01 to P21.
        for (int i = 1; i <= 21; ++i) twentyOne << QString("P%1").arg(i, 2, 10, QChar('0'));
        Select(panel, twentyOne);
        Click(panel, CPhoneBookDlg::kMessage);
        EXPECT_EQ(modals.Take(), QStringList{Q("20개 항목을 한꺼번에 선택할수 없습니다.")});
        EXPECT_TRUE(messaging.queue.isEmpty());
        // Twenty rows pass; the unknown name is not a recipient.
        Select(panel, twentyOne.mid(0, 19) << Q("알수없음"));
        ASSERT_EQ(List(panel).selectedItems().size(), 20);
        Click(panel, CPhoneBookDlg::kMessage);
        EXPECT_TRUE(modals.Take().isEmpty());
        EXPECT_EQ(messaging.queue, twentyOne.mid(0, 19));
        // While composing, the names are added to the rows already there without clearing them,
        // and the panel stays open.
        EXPECT_EQ(messaging.clears, 0);
        EXPECT_TRUE(panel.isVisible());

        // Not composing: a send running refuses; otherwise fresh rows, and
        // the panel closes.
        messaging.queue.clear();
        messaging.view = 0;
        messaging.sending = true;
        Select(panel, {"P01", "P02"});
        Click(panel, CPhoneBookDlg::kMessage);
        EXPECT_EQ(modals.Take(), QStringList{Q("메세지를 보내고 있습니다.")});
        messaging.sending = false;
        Click(panel, CPhoneBookDlg::kMessage);
        EXPECT_EQ(messaging.clears, 1);
        EXPECT_EQ(messaging.queue, (QStringList{"P01", "P02"}));
        EXPECT_FALSE(panel.isVisible());

        // A call: one row only; the number without its dashes.
        window.UserActiveView(static_cast<int>(app::Panel::PhoneBook), 0);
        Select(panel, {"P01", "Dash"});
        // Two rows selected for a call are refused.
        Click(panel, CPhoneBookDlg::kCall);
        EXPECT_EQ(modals.Take(), QStringList{Q("1개 항목을 한꺼번에 선택할수 없습니다.")});
        Select(panel, {"Dash"});
        Click(panel, CPhoneBookDlg::kCall);
        // The dial pad gets the number with its dashes removed.
        EXPECT_EQ(window.NumberToDial(), "01012345678");
        EXPECT_FALSE(panel.isVisible());

        // While the messaging panel shows, nothing is deleted or changed.
        window.UserActiveView(static_cast<int>(app::Panel::PhoneBook), 0);
        // The messaging panel showing is enough to block deletion here, even with view 0.
        messaging.visible = true;
        Select(panel, {"P01"});
        Click(panel, CPhoneBookDlg::kDelete);
        Click(panel, CPhoneBookDlg::kDeleteAll);
        EXPECT_EQ(modals.Take(),
                  (QStringList{Q("SMS를 작성중에는 전화번호 데이타를 지울 수 없습니다."),
                               Q("SMS를 작성중에는 전화번호 데이타를 지울 수 없습니다.")}));
        // All 23 contacts, 21 plus the unknown name and Dash, are still listed.
        EXPECT_EQ(panel.ListedKeys().size(), 23u);
        // Unset before the local FakeMessaging goes out of scope at the end of the lambda, so the
        // window holds no link to it afterwards.
        window.SetMessagingPanel(nullptr);
    });
}

TEST_F(PhoneBookWindowTest, DeletingContactsDeletesTheirUsimSlots) {
    UsePreset("ready");
    Sim("pb add usim 1 0101 Ann");
    Sim("pb add usim 2 0102 Bob");
    AddPcContact(20, "'Cid'", "0103");
    AddPcContact(21, "'Dan'", "0104");
    RunWindow([&](CCorbelDlg& window) {
        CPhoneBookDlg& panel = Open(window);
        Modals modals;
        // With nothing selected, Delete only tells so.
        Click(panel, CPhoneBookDlg::kDelete);
        EXPECT_EQ(modals.Take(), QStringList{Q("선택한 항목이 없습니다.")});

        // Three selected, one of them on the card; No first changes nothing.
        Select(panel, {"Ann", "Cid", "Dan"});
        modals.answerNo = true;
        Click(panel, CPhoneBookDlg::kDelete);
        EXPECT_EQ(modals.Take(), QStringList{Q("3개의 전화번호를 선택하셨습니다. 삭제 "
                                               "하시겠습니까?\n확인을 누르시면 삭제가 됩니다.")});
        // All four contacts are still listed after the No.
        EXPECT_EQ(panel.ListedKeys().size(), 4u);
        modals.answerNo = false;
        Click(panel, CPhoneBookDlg::kDelete);
        // The deletion is waited for, since the card slots are removed before the list shows the
        // one remaining row.
        ASSERT_TRUE(WaitFor([&] { return panel.ListedKeys().size() == 1u; }));
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kNameColumn), QStringList{"Bob"});
        // Ann's slot 1 is freed on the card, while Bob's slot 2 stays.
        EXPECT_EQ(UsimList().find("1 type"), std::string::npos) << simOutput_;
        EXPECT_NE(simOutput_.find("2 type"), std::string::npos) << simOutput_;
        // The panel is no longer busy once the deletion has finished.
        EXPECT_FALSE(panel.Busy());

        // Delete all: the listed contacts, through the card as well.
        modals.Take();
        Click(panel, CPhoneBookDlg::kDeleteAll);
        EXPECT_EQ(modals.Take(), QStringList{Q("모두 지우시겠습니까? ")});
        EXPECT_TRUE(panel.ListedKeys().empty());
        EXPECT_EQ(UsimList().find("type"), std::string::npos) << simOutput_;
        // Delete All also empties the computer's phone book table.
        EXPECT_EQ(folder_.Count("SELECT COUNT(*) FROM quillon_pbook"), 0);
        // An empty list asks nothing.
        Click(panel, CPhoneBookDlg::kDeleteAll);
        EXPECT_TRUE(modals.Take().isEmpty());
    });
}

TEST_F(PhoneBookWindowTest, ContactDialogRefusesWithItsTextsAndSavesToTheUsim) {
    UsePreset("ready");
    Sim("pb add usim 1 0101 Ann");
    RunWindow([&](CCorbelDlg& window) {
        CPhoneBookDlg& panel = Open(window);
        Modals modals;
        // An empty group sets the combo to no choice (index -1); each Add click is checked and,
        // when refused, leaves the dialog open for the next fill.
        auto fill = [](QDialog* d, const QString& group, const QString& name,
                       const QString& number) {
            auto* groups = Control<QComboBox>(*d, app::CPbAddUser::kGroupCombo);
            groups->setCurrentIndex(group.isEmpty() ? -1 : groups->findText(group));
            Control<QLineEdit>(*d, app::CPbAddUser::kNameEdit)->setText(name);
            Control<QLineEdit>(*d, app::CPbAddUser::kNumberEdit)->setText(number);
            Control<QPushButton>(*d, app::CPbAddUser::kAdd)->click();
        };
        // With nothing selected, Change only asks for a selection.
        Click(panel, CPhoneBookDlg::kChange);
        EXPECT_EQ(modals.Take(), QStringList{Q("수정할 아이템을 선택하여 주십시요.")});

        QStringList groupsListed;
        modals.dialogActions.push_back([&](QDialog* d) {
            auto* groups = Control<QComboBox>(*d, app::CPbAddUser::kGroupCombo);
            for (int i = 0; i < groups->count(); ++i) groupsListed << groups->itemText(i);
            fill(d, "", Q("이순신"), "0102");
            // Refusal order: no group chosen, then an empty name, a plus sign in the middle, a
            // dash, Ann's number 0101 again, and Ann's name again; the last fill succeeds.
            fill(d, Q("일반"), "", "0102");
            fill(d, Q("일반"), Q("이순신"), "01+02");
            fill(d, Q("일반"), Q("이순신"), "010-2");
            fill(d, Q("일반"), Q("이순신"), "0101");
            fill(d, Q("일반"), "Ann", "0109");
            SaveScreenshot(*d, "phonebook_contact_dialog");
            fill(d, "USIM", Q("이순신"), "+821012");
        });
        Click(panel, CPhoneBookDlg::kNew);
        // The group combo offers the general group and then USIM.
        EXPECT_EQ(groupsListed, (QStringList{Q("일반"), "USIM"}));
        EXPECT_EQ(modals.Take(),
                  (QStringList{Q("그룹이 선택되지 않았습니다. 선택하여 주십시요"),
                               Q("이름 또는 전화번호가 비어있습니다."),
                               Q("전화번호 중간에 +를 입력 하지 못합니다."),
                               Q("전화번호는 +와 숫자만 가능합니다."),
                               Q("전화번호가 이미 있습니다.\n다른 전화번호를 입력하여 주십시요."),
                               Q("이름이 이미 존재합니다.\n다른 이름을 기록하여 주십시요."),
                               Q("정상적으로 저장 되었습니다.")}));
        // After the save the dialog is hidden and the panel has switched to the All tab.
        EXPECT_FALSE(panel.ContactDialog()->isVisible());
        EXPECT_EQ(panel.CurrentTab(), CPhoneBookDlg::Tab::All);
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kNameColumn), (QStringList{"Ann", Q("이순신")}));
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kPlaceColumn), (QStringList{"USIM", "USIM"}));
        // Written to the lowest free slot in code page 949 ("이순신").
        EXPECT_NE(UsimList().find("2 type=145 number=+821012 name=C0CCBCF8BDC5"), std::string::npos)
            << simOutput_;

        // A double click changes the row; out of group 1 frees the slot.
        modals.dialogActions.push_back([&](QDialog* d) {
            // The reused dialog opens filled with the double-clicked row's name and group.
            EXPECT_EQ(Control<QLineEdit>(*d, app::CPbAddUser::kNameEdit)->text(), Q("이순신"));
            EXPECT_EQ(Control<QComboBox>(*d, app::CPbAddUser::kGroupCombo)->currentText(), "USIM");
            auto* groups = Control<QComboBox>(*d, app::CPbAddUser::kGroupCombo);
            groups->setCurrentIndex(groups->findText(Q("일반")));
            Control<QPushButton>(*d, app::CPbAddUser::kEdit)->click();
        });
        QTreeWidget& list = List(panel);
        // Row 1 is the new contact, second in the list after Ann.
        emit list.itemDoubleClicked(list.topLevelItem(1), 0);
        QApplication::processEvents();
        EXPECT_EQ(modals.Take(), QStringList{Q("정상적으로 저장 되었습니다.")});
        // Moving the contact to the general group puts it on the computer and frees its card slot.
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kPlaceColumn), (QStringList{"USIM", "PC"}));
        EXPECT_EQ(UsimList().find("2 type"), std::string::npos) << simOutput_;
    });
}

TEST_F(PhoneBookWindowTest, GroupsAreEditedAndContactsMovedOntoTheCard) {
    UsePreset("ready");
    AddPcContact(3, "'Cid'", "0103");
    AddPcContact(4, "'Dan'", "0104");
    RunWindow([&](CCorbelDlg& window) {
        CPhoneBookDlg& panel = Open(window);
        Modals modals;
        QStringList listed;
        // An empty name is refused, 친구 is added, a second 친구 is refused, and deleting the selected
        // row 1 (USIM) is refused, leaving three groups.
        modals.dialogActions.push_back([&](QDialog* d) {
            auto* name = Control<QLineEdit>(*d, app::CGroupEditDlg::kName);
            Control<QPushButton>(*d, app::CGroupEditDlg::kAdd)->click();
            name->setText(Q("친구"));
            Control<QPushButton>(*d, app::CGroupEditDlg::kAdd)->click();
            name->setText(Q("친구"));
            Control<QPushButton>(*d, app::CGroupEditDlg::kAdd)->click();
            auto* list = Control<zui::CExtentListBox>(*d, app::CGroupEditDlg::kList);
            list->setCurrentRow(1);
            Control<QPushButton>(*d, app::CGroupEditDlg::kDelete)->click();
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
            SaveScreenshot(*d, "phonebook_group_editor");
            Control<QPushButton>(*d, app::CGroupEditDlg::kDone)->click();
        });
        Click(panel, CPhoneBookDlg::kGroupEdit);
        EXPECT_EQ(modals.Take(), (QStringList{Q("추가할 이름이 아무것도 적혀 있지 않습니다."),
                                              Q("그룹이 정상적으로 추가 되었습니다."),
                                              Q("이미 존재하는 그룹 이름입니다."),
                                              Q("지울 수 없는 그룹입니다.")}));
        EXPECT_EQ(listed, (QStringList{Q("일반"), "USIM", Q("친구")}));
        // The filter has the new group.
        auto* filter = Control<QComboBox>(panel, CPhoneBookDlg::kGroupFilter);
        // The panel's group filter picks up the group added in the editor.
        EXPECT_GE(filter->findText(Q("친구")), 0);

        // Two contacts moved onto the card: slots 1 and 2.
        Click(panel, CPhoneBookDlg::kGroupMove);
        EXPECT_EQ(modals.Take(), QStringList{Q("수정할 아이템을 선택하여 주십시요.")});
        Select(panel, {"Cid", "Dan"});
        modals.dialogActions.push_back([](QDialog* d) {
            // Row 1 of the mover's list is chosen; Cid and Dan go into card slots 1 and 2 in key
            // order.
            Control<zui::CExtentListBox>(*d, app::CGroupMoveDlg::kList)->setCurrentRow(1);
            SaveScreenshot(*d, "phonebook_group_move");
            Control<QPushButton>(*d, app::CGroupMoveDlg::kMove)->click();
        });
        Click(panel, CPhoneBookDlg::kGroupMove);
        EXPECT_EQ(Column(panel, CPhoneBookDlg::kPlaceColumn), (QStringList{"USIM", "USIM"}));
        const std::string card = UsimList();
        EXPECT_NE(card.find("1 type=161 number=0103"), std::string::npos) << card;
        EXPECT_NE(card.find("2 type=161 number=0104"), std::string::npos) << card;
        // The panel is enabled again once the move has returned.
        EXPECT_TRUE(panel.isEnabled());

        // Closing the main window's panels closes an open dialog with it.
        Select(panel, {"Cid"});
        // The action hides the main window's panels while the mover dialog is open.
        modals.dialogActions.push_back(
            [&](QDialog*) { window.UserActiveView(static_cast<int>(app::Panel::None), 0); });
        Click(panel, CPhoneBookDlg::kGroupMove);
        EXPECT_FALSE(panel.GroupMover()->isVisible());
        EXPECT_FALSE(panel.isVisible());
        // Cid's card entry is unchanged, since the closed mover moved nothing.
        EXPECT_NE(UsimList().find("1 type=161 number=0103"), std::string::npos) << simOutput_;
    });
}

}  // namespace
}  // namespace mwtest
