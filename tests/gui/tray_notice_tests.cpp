/*
 * Tests the tray icon wrapper and the notice window against real Qt widgets. CSystemTray keeps a
 * QSystemTrayIcon as a child only between a successful Create and RemoveIcon, and its skinned menu
 * turns the restore and exit items into signals. Changes made from worker threads reach the icon
 * later, so those tests wait on the event loop. CUserModaless serves two roles: a button-less
 * strip placed above the main window with an optional hide timer, and a modal form whose RunModal
 * returns the answer. Children are looked up by object names that are their numeric ids.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <functional>
#include <thread>

#include "gui/tray/notice_window.h"
#include "gui/tray/system_tray.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_menu.h"

namespace {

using app::CSystemTray;
using app::CUserModaless;

// Upper bound for qWaitFor on queued cross-thread changes and on the 1-second notice time-out.
constexpr int kWaitMs = 5000;

// Icons are compared by rendered pixels, not by identity. Converting both to ARGB32 keeps QImage
// equality from failing on format alone.
QImage IconImage(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Saves a grab when ZANTO_GRAB_DIR names a folder, for looking at by eye.
void SaveGrabIfAsked(const QImage& image, const char* name) {
    // An unset or empty variable saves nothing, so normal runs write no files.
    const QByteArray dir = qgetenv("ZANTO_GRAB_DIR");
    if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name));
}

// ---- tray icon ----

class EnabledTrayTest : public ::testing::Test {
  protected:
    // mainWindow is declared before tray, so it is constructed first and destroyed last, and the
    // tray's parent outlives it.
    QWidget mainWindow;
    // AssumeAvailable lets these tests create the icon even on a desktop without a notification
    // area.
    CSystemTray tray{&mainWindow, CSystemTray::TrayHost::AssumeAvailable};

    QSystemTrayIcon* ShellIcon() { return tray.findChild<QSystemTrayIcon*>(); }
};

// This test is only meaningful without a tray and is skipped otherwise. Each setter must then
// return false, state must stay at its defaults, and no shell icon may be created.
TEST(SystemTrayTest, WithoutNotificationAreaEveryOperationIsANoOp) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
    QWidget mainWindow;
    CSystemTray tray(&mainWindow);

    EXPECT_FALSE(tray.Create(QStringLiteral("Zanto"), CSystemTray::kCreationIcon));
    EXPECT_FALSE(tray.Enabled());
    tray.SetIconList(252, 259);
    EXPECT_FALSE(tray.SetIcon(252));
    EXPECT_FALSE(tray.SetTooltipText(QStringLiteral("Zanto\n수신: 1 kbyte\n송신: 2 kbyte")));
    tray.HideIcon();
    EXPECT_FALSE(tray.Hidden());
    tray.ShowIcon();
    tray.RemoveIcon();

    EXPECT_EQ(tray.IconResource(), 0);
    EXPECT_TRUE(tray.TooltipText().isEmpty());
    EXPECT_EQ(tray.findChild<QSystemTrayIcon*>(), nullptr);
}

TEST(SystemTrayTest, MenuHoldsRestoreAndExitAtPositionsZeroAndTwo) {
    QWidget mainWindow;
    CSystemTray tray(&mainWindow);
    QSignalSpy restore(&tray, &CSystemTray::restoreRequested);
    QSignalSpy exit(&tray, &CSystemTray::exitRequested);

    // The menu exists without Create being called. Each real item carries a numeric command id in
    // its data, with a separator between them.
    QMenu* menu = tray.Menu();
    ASSERT_NE(qobject_cast<zui::CSkinMenu*>(menu), nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("복귀"));
    EXPECT_EQ(items[0]->data().toInt(), 32775);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("프로그램 종료"));
    EXPECT_EQ(items[2]->data().toInt(), 32776);
    EXPECT_EQ(menu->defaultAction(), items[0]);

    items[0]->trigger();
    EXPECT_EQ(restore.count(), 1);
    EXPECT_EQ(exit.count(), 0);
    items[2]->trigger();
    EXPECT_EQ(restore.count(), 1);
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(EnabledTrayTest, IconAndTipFollowTheCalls) {
    ASSERT_TRUE(tray.Create(QStringLiteral("Zanto"), CSystemTray::kCreationIcon));
    EXPECT_TRUE(tray.Enabled());
    EXPECT_EQ(tray.TrayId(), 215);
    EXPECT_EQ(tray.IconResource(), 217);
    ASSERT_NE(ShellIcon(), nullptr);
    EXPECT_TRUE(ShellIcon()->isVisible());
    EXPECT_EQ(ShellIcon()->toolTip(), QStringLiteral("Zanto"));

    tray.SetIconList(252, 259);
    EXPECT_TRUE(tray.SetIcon(255));
    EXPECT_EQ(tray.IconResource(), 255);
    EXPECT_EQ(IconImage(ShellIcon()->icon()), IconImage(zui::LoadIcon(255)));
    // A number without a picture leaves the icon as it was.
    EXPECT_FALSE(tray.SetIcon(9999));
    EXPECT_EQ(tray.IconResource(), 255);

    const QString tip = QStringLiteral("Zanto\n수신: 120 kbyte\n송신: 34 kbyte");
    EXPECT_TRUE(tray.SetTooltipText(tip));
    EXPECT_EQ(tray.TooltipText(), tip);
    EXPECT_EQ(ShellIcon()->toolTip(), tip);
}

TEST_F(EnabledTrayTest, HiddenIconKeepsChangesForShowAndRemoveDisablesIt) {
    ASSERT_TRUE(tray.Create(QStringLiteral("Zanto"), CSystemTray::kCreationIcon));
    tray.SetIconList(252, 259);

    tray.HideIcon();
    EXPECT_TRUE(tray.Hidden());
    EXPECT_FALSE(ShellIcon()->isVisible());
    // Changing the icon while hidden still succeeds, and the new picture appears once ShowIcon
    // runs.
    EXPECT_TRUE(tray.SetIcon(258));
    tray.ShowIcon();
    EXPECT_FALSE(tray.Hidden());
    EXPECT_TRUE(ShellIcon()->isVisible());
    EXPECT_EQ(IconImage(ShellIcon()->icon()), IconImage(zui::LoadIcon(258)));

    // After RemoveIcon the shell icon child is gone and every setter returns false until the next
    // Create.
    tray.RemoveIcon();
    EXPECT_FALSE(tray.Enabled());
    EXPECT_EQ(ShellIcon(), nullptr);
    EXPECT_FALSE(tray.SetIcon(252));
    EXPECT_FALSE(tray.SetTooltipText(QStringLiteral("Zanto")));
}

TEST_F(EnabledTrayTest, IconWithoutPictureIsNotCreated) {
    EXPECT_FALSE(tray.Create(QStringLiteral("Zanto"), 9999));
    EXPECT_FALSE(tray.Enabled());
    EXPECT_EQ(ShellIcon(), nullptr);
}

// The worker's calls return true at once, but the icon is updated on the GUI thread afterwards.
// The test therefore waits with qWaitFor instead of checking right after join.
TEST_F(EnabledTrayTest, ChangesFromOtherThreadsReachTheIcon) {
    ASSERT_TRUE(tray.Create(QStringLiteral("Zanto"), CSystemTray::kCreationIcon));
    tray.SetIconList(252, 259);
    const QString tip = QStringLiteral("Zanto\n수신: 1 kbyte\n송신: 1 kbyte");
    std::thread worker([&] {
        EXPECT_TRUE(tray.SetIcon(253));
        EXPECT_TRUE(tray.SetTooltipText(tip));
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tray.IconResource() == 253 && ShellIcon()->toolTip() == tip; }, kWaitMs));
}

TEST_F(EnabledTrayTest, DoubleClickRestoresAndRightClickOpensTheMenu) {
    ASSERT_TRUE(tray.Create(QStringLiteral("Zanto"), CSystemTray::kCreationIcon));
    QSignalSpy restore(&tray, &CSystemTray::restoreRequested);
    QSignalSpy exit(&tray, &CSystemTray::exitRequested);

    // Emitting activated directly stands in for the shell. A single click does nothing, a double
    // click requests restore, and Context opens the menu, which is hidden again so it does not
    // linger.
    emit ShellIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(restore.count(), 0);
    emit ShellIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(restore.count(), 1);

    emit ShellIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(tray.Menu()->isVisible());
    tray.Menu()->hide();
    EXPECT_EQ(restore.count(), 1);
    EXPECT_EQ(exit.count(), 0);
}

// ---- notice window ----

class NoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This geometry fixes the expected placement: the strip is 100 high and sits with its
        // bottom on the main window's top, so y is 400 − 100 = 300. The frameless main window
        // keeps its frame geometry equal to this rectangle.
        mainWindow.setGeometry(300, 400, 340, 248);
        mainWindow.show();
    }

    QPushButton* Button(int id) { return notice.findChild<QPushButton*>(QString::number(id)); }
    zui::CSkinLabel* Label() {
        return notice.findChild<zui::CSkinLabel*>(QString::number(CUserModaless::kLabelId));
    }

    QWidget mainWindow{nullptr, Qt::FramelessWindowHint};
    CUserModaless notice{&mainWindow};
};

TEST_F(NoticeTest, NoticeIsAStripAboveTheMainWindowWithoutButtons) {
    const QString text = QStringLiteral("등록되지 않은 단말기 입니다.");
    notice.ShowNotice(&mainWindow, CUserModaless::kNoTimeout, text);

    EXPECT_EQ(notice.objectName(), QStringLiteral("270"));
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.frameGeometry(), QRect(300, 300, 340, 100));
    EXPECT_EQ(notice.Text(), text);
    EXPECT_EQ(notice.TimeoutSeconds(), -1);
    EXPECT_FALSE(notice.HideTimerActive());

    zui::CSkinLabel* label = Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), text);
    EXPECT_EQ(label->geometry().top(), 10);
    // QRect's bottom is inclusive: rows 10 to 98 give the label 89 rows, and row 99 is the frame.
    EXPECT_EQ(label->geometry().bottom(), 98);  // a 1-pixel frame at the bottom
    EXPECT_GE(label->width(), 338);
    EXPECT_EQ(label->TextColour(), QColor(0xE0, 0xDF, 0xE3));
    EXPECT_EQ(label->FontDescription().face, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(label->FontDescription().height, -11);
    EXPECT_EQ(label->FontDescription().weight, 600);
    EXPECT_FALSE(Button(CUserModaless::kOkButtonId)->isVisible());
    EXPECT_FALSE(Button(CUserModaless::kNoButtonId)->isVisible());

    // It follows the main window on the next notice.
    mainWindow.move(500, 250);
    notice.ShowNotice(&mainWindow, CUserModaless::kNoTimeout, text);
    // The strip is placed again on each call: with the main window at y 250, it sits at 250 − 100
    // = 150.
    EXPECT_EQ(notice.frameGeometry(), QRect(500, 150, 340, 100));

    notice.HideNotice();
    EXPECT_FALSE(notice.isVisible());
}

TEST_F(NoticeTest, TimeOutHidesTheNotice) {
    notice.ShowNotice(&mainWindow, 1, QStringLiteral("개통 중입니다."));
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(notice.HideTimerActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice.isVisible(); }, kWaitMs));
    EXPECT_FALSE(notice.HideTimerActive());
}

TEST_F(NoticeTest, NoticeWithoutTimeOutOutlivesAnEarlierTimedOne) {
    notice.ShowNotice(&mainWindow, 1, QStringLiteral("개통 중입니다."));
    const QString loading =
        QStringLiteral("SMS 데이타를 읽어 오는 중입니다. \n잠시만 기다려 주십시요");
    notice.ShowNotice(&mainWindow, CUserModaless::kNoTimeout, loading);
    // The earlier notice's time-out is gone with it: nothing will hide this one.
    EXPECT_FALSE(notice.HideTimerActive());
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.Text(), loading);
}

TEST_F(NoticeTest, NegativeAndHugeTimeOutsDoNotHideAtOnce) {
    // A negative time-out is stored as -1, the no-time-out value, and arms no timer.
    notice.ShowNotice(&mainWindow, -7, QStringLiteral("a"));
    EXPECT_EQ(notice.TimeoutSeconds(), -1);
    EXPECT_FALSE(notice.HideTimerActive());
    // 5,000,000 s is 5,000,000,000 ms, which is more than INT_MAX (2,147,483,647). The check makes
    // sure the interval was not wrapped to a short or negative value.
    notice.ShowNotice(&mainWindow, 5'000'000, QStringLiteral("b"));
    EXPECT_TRUE(notice.HideTimerActive());
    // Not wrapped to a short or negative period.
    EXPECT_GT(notice.HideTimerIntervalMs(), 60'000);
    EXPECT_TRUE(notice.isVisible());
}

// The worker returns before anything changes; qWaitFor runs the event loop, which carries out the
// queued call on the window thread.
TEST_F(NoticeTest, CallsFromAnotherThreadAreCarriedOutOnTheWindowThread) {
    std::thread worker(
        [&] { notice.ShowNotice(&mainWindow, CUserModaless::kNoTimeout, QStringLiteral("x")); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isVisible(); }, kWaitMs));
    EXPECT_EQ(notice.frameGeometry(), QRect(300, 300, 340, 100));

    std::thread hider([&] { notice.HideNotice(); });
    hider.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice.isVisible(); }, kWaitMs));
}

TEST_F(NoticeTest, PaintsADarkStripWithAFrameAndLightText) {
    notice.ShowNotice(&mainWindow, CUserModaless::kNoTimeout,
                      QStringLiteral("SMS 데이타를 읽어 오는 중입니다. \n잠시만 기다려 주십시요"));
    const QImage image = notice.grab().toImage();
    SaveGrabIfAsked(image, "notice.png");

    const QColor display(12, 17, 26);
    // Points on the left edge and at the bottom-right corner must be the frame colour. Points just
    // inside, above and below the label, must be the dark background.
    EXPECT_EQ(QColor(image.pixel(0, 50)), QColor(20, 128, 176));
    EXPECT_EQ(QColor(image.pixel(339, 99)), QColor(20, 128, 176));
    EXPECT_EQ(QColor(image.pixel(170, 5)), display);
    EXPECT_EQ(QColor(image.pixel(5, 90)), display);
    // Both lines of text are drawn: light pixels in two separate bands.
    int lightRows = 0;
    // Each row counts once, at its first light pixel, thanks to the break. At least 16 such rows
    // between the label's top and the frame show that more than a single line of text was drawn.
    for (int y = 10; y < 99; ++y) {
        for (int x = 1; x < 339; ++x) {
            if (QColor(image.pixel(x, y)).lightness() > 150) {
                ++lightRows;
                break;
            }
        }
    }
    EXPECT_GE(lightRows, 16);
}

// ---- modal form ----

// Answers the next modal notice from inside its event loop.
void AnswerModal(std::function<void(CUserModaless&)> answer) {
    // Like WhenReady, but it waits only for a CUserModaless to be the active modal widget. It
    // stops the timer before answering, so the poll cannot fire again while the answer runs.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* dialog = qobject_cast<CUserModaless*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start(20);
}

// One modal run: the buttons argument, the expected button rectangles, the object-name id of the
// button to press, and the value RunModal must return.
struct ModalCase {
    const char* name;
    int buttons;
    bool noShown;
    QRect okRect;
    QRect noRect;
    int pressButton;  // 0: the escape key
    int expected;
};

TEST_F(NoticeTest, ModalFormShowsItsButtonsAndAnswersWithTheOnePressed) {
    // The modal form is 340 wide and 150 high: the middle is x 170, the
    // buttons' top 80 above the bottom.
    const ModalCase cases[] = {
        {"ok only", CUserModaless::kOkButton, false, QRect(130, 70, 80, 30), {}, 1183, 1},
        {"ok of two", CUserModaless::kOkNoButtons, true, QRect(85, 70, 80, 30),
         QRect(175, 70, 80, 30), 1183, 1},
        {"no of two", CUserModaless::kOkNoButtons, true, QRect(85, 70, 80, 30),
         QRect(175, 70, 80, 30), 1243, 2},
        {"both bits", 3, true, QRect(85, 70, 80, 30), QRect(175, 70, 80, 30), 1243, 2},
        {"escape", CUserModaless::kOkButton, false, QRect(130, 70, 80, 30), {}, 0, 2},
    };
    const QString text =
        QStringLiteral("USIM에 해당정보를 \n등록하였습니다.\n모뎀을 새로이 시작합니다.");
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate window is used for each case, so one case's layout cannot carry over to the
        // next.
        CUserModaless modal(&mainWindow);
        bool answered = false;
        // The answer must be armed before RunModal, because RunModal blocks in its own loop until
        // a button or Escape ends it.
        AnswerModal([&](CUserModaless& dialog) {
            answered = true;
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1183"));
            auto* no = dialog.findChild<QPushButton*>(QStringLiteral("1243"));
            EXPECT_EQ(dialog.size(), QSize(340, 150));
            EXPECT_EQ(dialog.TimeoutSeconds(), -1);
            EXPECT_FALSE(dialog.HideTimerActive());
            EXPECT_EQ(dialog.Text(), text);
            EXPECT_TRUE(ok->isVisible());
            EXPECT_EQ(ok->text(), QStringLiteral("확인"));
            EXPECT_EQ(ok->geometry(), c.okRect);
            EXPECT_EQ(no->isVisible(), c.noShown);
            EXPECT_EQ(no->text(), QStringLiteral("아니오"));
            if (c.noShown) {
                EXPECT_EQ(no->geometry(), c.noRect);
            }
            if (c.buttons == CUserModaless::kOkNoButtons && c.pressButton == 1243) {
                SaveGrabIfAsked(dialog.grab().toImage(), "notice_modal.png");
            }
            if (c.pressButton == 0) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.findChild<QPushButton*>(QString::number(c.pressButton))->click();
            }
        });
        EXPECT_EQ(modal.RunModal(&mainWindow, text, c.buttons), c.expected);
        EXPECT_TRUE(answered);
        EXPECT_FALSE(modal.isVisible());
        // Centred over the main window.
        EXPECT_EQ(modal.frameGeometry().center(), mainWindow.frameGeometry().center());
    }
}

TEST_F(NoticeTest, NoticeAfterTheModalFormHasNoButtons) {
    // The same window is used first as the modal form and then as a notice. ShowNotice must return
    // it to the 100-high strip at (300, 300) and hide the buttons RunModal had shown.
    AnswerModal([](CUserModaless& dialog) { dialog.findChild<QPushButton*>("1243")->click(); });
    EXPECT_EQ(notice.RunModal(&mainWindow, QStringLiteral("?"), CUserModaless::kOkNoButtons), 2);

    notice.ShowNotice(&mainWindow, CUserModaless::kNoTimeout, QStringLiteral("x"));
    EXPECT_EQ(notice.frameGeometry(), QRect(300, 300, 340, 100));
    EXPECT_FALSE(Button(CUserModaless::kOkButtonId)->isVisible());
    EXPECT_FALSE(Button(CUserModaless::kNoButtonId)->isVisible());
}

}  // namespace
