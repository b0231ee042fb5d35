// The settings panel against the simulated modem: the tab rules, the
// validation of each page's Apply, the PIN commands with the USIM's real
// answers (a wrong current PIN, a PIN that blocks), the usage figures, and a
// manual network search with a registration.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/main_window_fixture.h"
#include "gui/settings/settings_dialog.h"
#include "modem/secret_codes.h"
#include "modem_simulator.h"
#include "settings/settings_file.h"
#include "settings/settings_panel_rules.h"
#include "ui/extent_list_box.h"
#include "ui/skin_label.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CSettingsDlg;
using settings::Page;

// Answers every message box that comes up while it lives (Yes where there is
// one, unless told No) and keeps their texts in order.
class BoxAnswerer {
  public:
    // The 20 ms timer keeps firing inside each box's nested event loop, which is how a box raised
    // by a blocking click gets answered.
    BoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }
    // The flag is read when a box is first seen, so changing it affects only boxes that come up
    // later.
    bool answerNo = false;
    QStringList texts;
    // Each check takes the texts and clears them, so the next check sees only boxes raised after
    // it.
    QStringList Take() {
        QStringList taken = texts;
        texts.clear();
        return taken;
    }

  private:
    // Only message boxes are answered; other modal windows are left alone. The "answered" property
    // keeps a box from being counted twice while its answer is still queued.
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        EXPECT_EQ(box->windowTitle(), "Zanto");
        texts << box->text();
        QPointer<QMessageBox> target(box);
        const bool no = answerNo;
        QMetaObject::invokeMethod(
            &timer_,
            [target, no] {
                if (!target) return;
                // Questions get Yes or No as the flag asked; boxes without Yes are closed with Ok.
                if (target->standardButtons() & QMessageBox::Yes)
                    target->done(no ? QMessageBox::No : QMessageBox::Yes);
                else
                    target->done(QMessageBox::Ok);
            },
            Qt::QueuedConnection);
    }
    QTimer timer_;
};

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// These tests check each page's Apply and tab rules against the simulated modem through control
// ids.
class SettingsWindowTest : public SimulatorWindowTest {
  protected:
    void Set(const char* name, const char* value) {
        std::string error;
        ASSERT_TRUE(simulator_->State().Set(name, value, error)) << error;
    }
    // The main window ready, then the settings button pressed.
    CSettingsDlg& Open(CCorbelDlg& window) {
        window.show();
        EXPECT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   window.Session().State().usimPresent.load();
        }));
        Control<QPushButton>(window, app::ctl::kSettings)->click();
        CSettingsDlg* panel = window.SettingsWindow();
        EXPECT_TRUE(panel && panel->isVisible());
        return *panel;
    }
    static void Tab(CSettingsDlg& panel, int id) {
        Control<QPushButton>(panel, id)->click();
        QApplication::processEvents();
    }
    // processEvents runs the Apply handler's queued work before the caller looks at boxes or
    // settings.
    static void Apply(CSettingsDlg& panel) {
        Control<QPushButton>(panel, CSettingsDlg::kApply)->click();
        QApplication::processEvents();
    }
    // setChecked only sets the box; the page reads it when Apply is pressed.
    static void Tick(CSettingsDlg& panel, int id, bool on = true) {
        Control<QCheckBox>(panel, id)->setChecked(on);
    }
    static void Type(CSettingsDlg& panel, int id, const char* text) {
        Control<QLineEdit>(panel, id)->setText(Q(text));
    }
    // setCurrentIndex does not emit activated, the signal a user's pick raises, so it is emitted
    // here. Tests that want no reaction from the panel call setCurrentIndex directly instead.
    static void Choose(CSettingsDlg& panel, int comboId, int index) {
        auto* combo = Control<QComboBox>(panel, comboId);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }
    // Reads what the skin label draws, including any padding.
    static QString Text(CSettingsDlg& panel, int labelId) {
        return Control<zui::CSkinLabel>(panel, labelId)->Text();
    }
};

TEST_F(SettingsWindowTest, TabsFollowTheirRulesAndRefuseWhileConnected) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        BoxAnswerer boxes;
        EXPECT_EQ(panel.CurrentPage(), Page::About);
        Tab(panel, CSettingsDlg::kTabBasic);
        EXPECT_EQ(panel.CurrentPage(), Page::Basic);
        // "ETC" before the five engineering values are in (the reads the
        // button queued have come in first, so none completes the set).
        ASSERT_TRUE(WaitFor([&] {
            return window.Session().State().engineeringReadMarks.load() ==
                   settings::kAllEngineeringValues;
        }));
        window.Session().State().engineeringReadMarks.store(0x0F);
        Tab(panel, CSettingsDlg::kTabEtc);
        // The refusal leaves the panel on Basic, the page it was on.
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
        EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kFetchingValues)});
        EXPECT_EQ(panel.CurrentPage(), Page::Basic);

        // With this call state stored, every tab except About is refused, and Apply is refused
        // too.
        Set("status.call_state", "5");
        ASSERT_TRUE(WaitFor([&] { return window.Session().State().storedCallState.load() == 5; }));
        // About still opens, and each refused tab leaves the panel there.
        Tab(panel, CSettingsDlg::kTabAbout);
        EXPECT_EQ(panel.CurrentPage(), Page::About);
        for (int tab : {CSettingsDlg::kTabBasic, CSettingsDlg::kTabUsim, CSettingsDlg::kTabUser,
                        CSettingsDlg::kTabAdvance}) {
            Tab(panel, tab);
            EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; })) << tab;
            EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kDataConnectionTabRefusal)}) << tab;
            EXPECT_EQ(panel.CurrentPage(), Page::About) << tab;
        }
        Apply(panel);
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
        EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kDataConnectionApplyRefusal)});
        // Close is not refused, and the panel hides.
        Control<QPushButton>(panel, CSettingsDlg::kClose)->click();
        EXPECT_FALSE(panel.isVisible());
    });
}

TEST_F(SettingsWindowTest, BasicPageApplyChecksItsItemsAndStoresThem) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        BoxAnswerer boxes;
        Tab(panel, CSettingsDlg::kTabBasic);
        const std::string apnBefore = settings::Read(settings::kApnInSettingsWindow);
        EXPECT_EQ(Control<QLineEdit>(panel, CSettingsDlg::kPasswordEdit)->echoMode(),
                  QLineEdit::Password);

        // told is the box the case must raise; a null apnAfter means the stored APN must stay as
        // it was before the test.
        struct Case {
            const char* name;
            bool account, apn, time;
            const char* apnText;
            const char* told;
            const char* apnAfter;
        };
        const Case cases[] = {
            {"nothing ticked", false, false, false, "x.net", settings::kTickItems, nullptr},
            {"empty APN", false, true, false, "", settings::kApnRequired, nullptr},
            {"APN", false, true, false, "internet.test", settings::kApplied, "internet.test"},
            {"account and clock", true, false, true, "y.net", settings::kApplied, "internet.test"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Going to About and back reloads Basic before each case, so the ticks and fields are
            // set on a fresh page.
            Tab(panel, CSettingsDlg::kTabAbout);
            Tab(panel, CSettingsDlg::kTabBasic);
            Tick(panel, CSettingsDlg::kAccountBox, c.account);
            Tick(panel, CSettingsDlg::kApnBox, c.apn);
            Tick(panel, CSettingsDlg::kTimeBox, c.time);
            Type(panel, CSettingsDlg::kUserNameEdit, "someone");
            Type(panel, CSettingsDlg::kPasswordEdit, "s3cret");
            Type(panel, CSettingsDlg::kNumberEdit, "*99#");
            Type(panel, CSettingsDlg::kApnEdit, c.apnText);
            Apply(panel);
            ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
            EXPECT_EQ(boxes.Take(), QStringList{Q(c.told)});
            // Apply stays enabled after every result, so the next case can press it.
            EXPECT_TRUE(Control<QPushButton>(panel, CSettingsDlg::kApply)->isEnabled());
            EXPECT_EQ(settings::Read(settings::kApnInSettingsWindow),
                      c.apnAfter ? c.apnAfter : apnBefore);
        }
        // The account and phone number come from the last case, which ticked the account. The APN
        // reaches the modem only asynchronously, so that check waits.
        EXPECT_EQ(window.Session().Account().userName, "someone");
        EXPECT_EQ(window.Session().Account().password, "s3cret");
        EXPECT_EQ(settings::Read(settings::kPhoneNumberInSettingsWindow), "*99#");
        ASSERT_TRUE(
            WaitFor([&] { return simulator_->State().Get("modem.apn") == "internet.test"; }));
    });
}

TEST_F(SettingsWindowTest, PinPageRefusesBadEntriesWithoutAModemCommand) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        BoxAnswerer boxes;
        Tab(panel, CSettingsDlg::kTabUsim);
        // The lock is off: a change snaps back to "PIN 잠그기".
        Choose(panel, CSettingsDlg::kPinModeCombo, 0);
        ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
        EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kPinChangeNeedsLock)});
        EXPECT_EQ(Control<QComboBox>(panel, CSettingsDlg::kPinModeCombo)->currentIndex(), 1);
        // The PIN field takes at most 8 characters.
        EXPECT_EQ(Control<QLineEdit>(panel, CSettingsDlg::kPinEdit)->maxLength(), 8);

        const struct {
            const char* pin;
            int mode;
            const char* told;  // nullptr: refused silently
        } cases[] = {
            {"", 1, nullptr},
            {"123", 1, settings::kPinLength},
            {"12a4", 1, settings::kPinCharacters},
            {"1234", 2, settings::kAlreadyUnlocked},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pin);
            // setCurrentIndex here emits no activated, so the mode change raises no lock-needed
            // box before Apply.
            Control<QComboBox>(panel, CSettingsDlg::kPinModeCombo)->setCurrentIndex(c.mode);
            Type(panel, CSettingsDlg::kPinEdit, c.pin);
            Apply(panel);
            if (c.told) {
                ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
                EXPECT_EQ(boxes.Take(), QStringList{Q(c.told)});
            } else {
                // The test waits so that a late box would be caught before it checks that none
                // came.
                QTest::qWait(100);
                EXPECT_TRUE(boxes.Take().isEmpty());
            }
        }
        // None of the refused entries reached the USIM, so the lock is still off.
        EXPECT_EQ(simulator_->State().Get("usim.pin_enabled"), "0");
    });
}

TEST_F(SettingsWindowTest, PinIsLockedChangedAndUnlockedWithTheUsimsAnswers) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        BoxAnswerer boxes;
        Tab(panel, CSettingsDlg::kTabUsim);
        // run waits for the first box, then another 200 ms so that the boxes that follow are
        // caught, and returns them all in order.
        auto run = [&](int mode, const char* pin, const char* fresh = "", const char* again = "") {
            Control<QComboBox>(panel, CSettingsDlg::kPinModeCombo)->setCurrentIndex(mode);
            Type(panel, CSettingsDlg::kPinEdit, pin);
            Type(panel, CSettingsDlg::kNewPinEdit, fresh);
            Type(panel, CSettingsDlg::kRepeatPinEdit, again);
            Apply(panel);
            EXPECT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
            QTest::qWait(200);
            return boxes.Take();
        };
        // Lock.
        run(1, "1234");
        EXPECT_EQ(simulator_->State().Get("usim.pin_enabled"), "1");
        EXPECT_TRUE(Text(panel, CSettingsDlg::kPinStateLabel).contains(Q("PIN 잠겨져 있음")));
        EXPECT_EQ(Control<QComboBox>(panel, CSettingsDlg::kPinModeCombo)->currentIndex(), 2);
        // A change with a wrong current PIN costs an attempt.
        const QStringList wrong = run(0, "9999", "4321", "4321");
        ASSERT_FALSE(wrong.isEmpty());
        // The wrong current PIN's box reports the attempts, and the stored PIN is unchanged.
        EXPECT_TRUE(wrong.back().contains("2/3")) << wrong.back().toStdString();
        EXPECT_EQ(simulator_->State().Get("usim.pin"), "1234");
        // New PINs that differ are refused before the modem is asked.
        EXPECT_EQ(run(0, "1234", "4321", "4322"), QStringList{Q(settings::kNewPinsDiffer)});
        run(0, "1234", "4321", "4321");
        EXPECT_EQ(simulator_->State().Get("usim.pin"), "4321");
        // Unlock with the new PIN.
        run(2, "4321");
        EXPECT_EQ(simulator_->State().Get("usim.pin_enabled"), "0");
        EXPECT_TRUE(Text(panel, CSettingsDlg::kPinStateLabel).contains(Q("PIN 해지되어 있음")));
        // No code reached the settings file.
        EXPECT_NE(settings::Read(settings::kPinEnabled), -1);
    });
}

TEST_F(SettingsWindowTest, APinThatBlocksClosesThePanelAndAsksForTheUnblockCode) {
    UsePreset("pin");
    RunWindow([&](CCorbelDlg& window) {
        std::vector<modem::PinDialogMode> asked;
        // The runner replaces the PIN dialog: in PIN mode it enters the start-up PIN; otherwise it
        // enters a PUK and a new PIN.
        window.SetPinDialogRunner(
            [&](QWidget*, modem::PinDialogMode mode, int, modem::EnteredCodes& codes) {
                asked.push_back(mode);
                if (mode == modem::PinDialogMode::Pin) {
                    codes.first = "1234";
                } else {
                    codes.first = "5555";
                    codes.second = "12345678";
                }
                return modem::PinDialogResult::Entered;
            });
        // Up before the window starts: the start-up PIN entry ends in a box.
        BoxAnswerer boxes;
        CSettingsDlg& panel = Open(window);
        // With one attempt left, the wrong "9999" of the unlock blocks the PIN.
        Set("usim.pin_attempts", "1");
        Tab(panel, CSettingsDlg::kTabUsim);
        Control<QComboBox>(panel, CSettingsDlg::kPinModeCombo)->setCurrentIndex(2);
        Type(panel, CSettingsDlg::kPinEdit, "9999");
        Apply(panel);
        EXPECT_FALSE(panel.isVisible());
        // The new PIN from the unblock step reaching the USIM shows that the PUK path was taken
        // after the block.
        ASSERT_TRUE(WaitFor([&] { return simulator_->State().Get("usim.pin") == "5555"; }));
        EXPECT_EQ(asked.back(), modem::PinDialogMode::Puk);
    });
}

// The SMS centre's answer reaches the panel (code 2) only while the main
// window is opening it (modal marker 1); a failed centre posts -1.
TEST_F(SettingsWindowTest, CentreAnswersShowOnlyWhileThePanelIsBeingOpened) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        BoxAnswerer boxes;
        CSettingsDlg& panel = Open(window);
        auto& state = window.Session().State();
        // The request is sent once with the SMS-centre marker and once without; only one kApplied
        // box may come of the two.
        for (const auto marker : {modem::ModalMarker::SmsCentre, modem::ModalMarker::None}) {
            state.modalMarker.store(marker);
            window.Session().Worker().SubDmFunction(modem::DM_SET_SMS, 0, modem::FromWorker::No);
            state.modalMarker.store(modem::ModalMarker::None);
        }
        EXPECT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
        // The wait leaves room for a second box, which must not come.
        QTest::qWait(300);
        EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kApplied)});

        // A result of -1 posted to the panel's worker view raises kApplyError.
        panel.WorkerView().Post(modem::kMsgSettingsResult, static_cast<uint64_t>(-1), 0);
        EXPECT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
        EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kApplyError)});
    });
}

// Page 4's reset: the panel closes, the buttons go grey, the modem is reset
// and, back on the bus, taken up again without a program restart.
TEST_F(SettingsWindowTest, ModemResetFromTheUserPageRestartsTheModem) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        // Counts logged requests with these ids, so exactly one reset can be told from none or a
        // repeat.
        const auto resets = [&] { return simulator_->Counters().requestLog.CountOf(0xCF, 0x0011); };
        ASSERT_EQ(resets(), 0u);
        Tab(panel, CSettingsDlg::kTabUser);
        Control<QPushButton>(panel, CSettingsDlg::kModemReset)->click();
        EXPECT_FALSE(panel.isVisible());
        // The settings button is disabled from the click until the modem is back and presence
        // state reads 1 again.
        EXPECT_FALSE(Control<QWidget>(window, app::ctl::kSettings)->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return resets() == 1; }));
        EXPECT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   window.Session().State().presenceState.load() == 1;
        }));
    });
}

// The panel opens on the right of the main window, or on its left when
// less than 390 pixels of the screen remain on the right.
TEST_F(SettingsWindowTest, PanelOpensOnTheSideWithRoom) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        const QRect desktop = window.screen()->availableGeometry();
        for (const bool nearRightEdge : {false, true}) {
            SCOPED_TRACE(nearRightEdge ? "near the right edge" : "room on the right");
            // The panel is closed first, so OnConfigbtn places it again from the window's new
            // position.
            panel.OnClose();
            // Near the edge, only 20 pixels remain right of the window, fewer than the 390 the
            // rule needs, so the panel goes to the left.
            window.move(nearRightEdge ? desktop.right() - window.width() - 20 : desktop.left(),
                        desktop.top() + 10);
            QApplication::processEvents();
            window.OnConfigbtn();
            ASSERT_TRUE(panel.isVisible());
            const QRect main = window.frameGeometry();
            if (nearRightEdge) {
                EXPECT_EQ(panel.x(), main.left() - panel.width());
            } else {
                // right() is the frame's last column, so +1 puts the panel right against it.
                EXPECT_EQ(panel.x(), main.right() + 1);
            }
            EXPECT_EQ(panel.y(), main.top() + 15);
        }
    });
}

TEST_F(SettingsWindowTest, UsageFiguresShowAndReset) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        EXPECT_EQ(Text(panel, CSettingsDlg::kTotalUsageLabel),
                  Q("전체 사용량:            0 kbyte"));
        Control<QPushButton>(panel, CSettingsDlg::kResetTotal)->click();
        // After a reset, the total still reads 0, but with wider padding than the label had at
        // start.
        EXPECT_EQ(Text(panel, CSettingsDlg::kTotalUsageLabel),
                  Q("전체 사용량:                0 kbyte"));
        Control<QPushButton>(panel, CSettingsDlg::kResetMonth)->click();
        EXPECT_EQ(Text(panel, CSettingsDlg::kMonthUsageLabel),
                  Q("한달 사용량:                0 kbyte"));
        EXPECT_TRUE(Text(panel, CSettingsDlg::kVersionLabel).startsWith("Zanto Ver 1.08.0209\n"));
        SaveScreenshot(panel, "settings-about");
        // One screenshot is taken for each of the other four tabs.
        for (const auto& [tab, name] : {std::pair{CSettingsDlg::kTabBasic, "settings-basic"},
                                        {CSettingsDlg::kTabUsim, "settings-usim"},
                                        {CSettingsDlg::kTabUser, "settings-user"},
                                        {CSettingsDlg::kTabAdvance, "settings-advance"}}) {
            Tab(panel, tab);
            SaveScreenshot(panel, name);
        }
    });
}

TEST_F(SettingsWindowTest, ManualSearchListsTheNetworksAndRegistersOnTheChosenOne) {
    UsePreset("ready");
    Set("network.registration", "registered");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        BoxAnswerer boxes;
        Tab(panel, CSettingsDlg::kTabAdvance);
        // No to the warning: back to automatic, nothing searched.
        boxes.answerNo = true;
        Choose(panel, CSettingsDlg::kSearchCombo, 1);
        ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 1; }));
        EXPECT_EQ(Control<QComboBox>(panel, CSettingsDlg::kSearchCombo)->currentIndex(), 0);
        boxes.Take();
        boxes.answerNo = false;

        Choose(panel, CSettingsDlg::kSearchCombo, 1);
        auto* list = Control<zui::CExtentListBox>(panel, CSettingsDlg::kResultList);
        // The About tab is disabled while the search runs and enabled again once the three
        // networks are listed.
        EXPECT_FALSE(Control<QPushButton>(panel, CSettingsDlg::kTabAbout)->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return list->count() == 3; }));
        EXPECT_TRUE(Control<QPushButton>(panel, CSettingsDlg::kTabAbout)->isEnabled());
        EXPECT_TRUE(list->item(0)->text().startsWith("[99977 ]    "))
            << list->item(0)->text().toStdString();
        EXPECT_TRUE(list->item(2)->text().startsWith("[999666](x) "));
        SaveScreenshot(panel, "settings-advance-search");
        boxes.Take();

        // Ticking the search box makes Network Apply register on the selected row.
        Tick(panel, CSettingsDlg::kSearchBox);
        list->setCurrentRow(1);
        Control<QPushButton>(panel, CSettingsDlg::kNetworkApply)->click();
        // kApplied comes first; the registration box follows once the simulator has registered.
        ASSERT_TRUE(WaitFor([&] { return boxes.texts.contains(Q(settings::kApplied)); }));
        EXPECT_EQ(settings::Read(settings::kManualNetworkSelection), "1");
        ASSERT_TRUE(
            WaitFor([&] { return boxes.texts.contains(Q("네트워크 접속에 성공하였습니다. ")); }));

        // Back to automatic selection.
        boxes.Take();
        // setCurrentIndex emits no activated, so going back to automatic raises no warning and
        // starts no search.
        Control<QComboBox>(panel, CSettingsDlg::kSearchCombo)->setCurrentIndex(0);
        Control<QPushButton>(panel, CSettingsDlg::kNetworkApply)->click();
        ASSERT_TRUE(WaitFor([&] { return boxes.texts.contains(Q(settings::kApplied)); }));
        EXPECT_EQ(settings::Read(settings::kManualNetworkSelection), "0");
    });
}

TEST_F(SettingsWindowTest, ManualChoiceWithoutALineStoresNothing) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        BoxAnswerer boxes;
        Tab(panel, CSettingsDlg::kTabAdvance);
        const std::string modeBefore = settings::Read(settings::kManualNetworkSelection);
        const int viewBefore = settings::Read(settings::kShowNetworkName);
        // Both boxes are ticked, the combo is on manual and the view choice is flipped, but no row
        // is selected. Apply must then ask for a network and store neither setting.
        Tick(panel, CSettingsDlg::kSearchBox);
        Tick(panel, CSettingsDlg::kViewBox);
        Control<QComboBox>(panel, CSettingsDlg::kSearchCombo)->setCurrentIndex(1);
        Control<QComboBox>(panel, CSettingsDlg::kViewCombo)->setCurrentIndex(viewBefore ? 0 : 1);
        Control<QPushButton>(panel, CSettingsDlg::kNetworkApply)->click();
        ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
        QTest::qWait(100);
        EXPECT_EQ(boxes.Take(), QStringList{Q("등록할 네트워크를 선택하여 주십시요.")});
        EXPECT_EQ(settings::Read(settings::kManualNetworkSelection), modeBefore);
        EXPECT_EQ(settings::Read(settings::kShowNetworkName), viewBefore);
        // Nothing ticked.
        Tick(panel, CSettingsDlg::kSearchBox, false);
        Tick(panel, CSettingsDlg::kViewBox, false);
        Control<QPushButton>(panel, CSettingsDlg::kNetworkApply)->click();
        ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
        EXPECT_EQ(boxes.Take(), QStringList{Q(settings::kTickItems)});
    });
}

}  // namespace
}  // namespace mwtest
