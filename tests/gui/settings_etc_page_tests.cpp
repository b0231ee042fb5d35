// The engineering page against the simulated modem: the access-code dialog
// on its own and behind the "ETC" and "EF Profile" tabs, the combos opened on
// the modem's values, the restart question, a forced channel written to the
// modem, the radio debug view, the AT terminal started and ended with the
// main window, and the time label's code.
#include <signal.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>

#include "gui/main_window_fixture.h"
#include "gui/settings/pass_input_dialog.h"
#include "gui/settings/settings_dialog.h"
#include "gui/settings/settings_page_etc.h"
#include "modem/engineering_controls.h"
#include "modem_simulator.h"
#include "settings/settings_file.h"
#include "settings/settings_panel_rules.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CEtcPage;
using app::CPassInput;
using app::CSettingsDlg;
using settings::Page;

// Widget texts are QStrings, so expected UTF-8 literals, including the non-Latin captions and box
// texts, are turned into QString before they are compared.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Works through the modal windows as they come up: the access-code dialog
// gets the keys of its step typed and is confirmed (or closed), a message
// box is answered Yes or No (OK where it has no Yes). The texts of the boxes
// and the captions of the code dialogs are kept in order.
class ModalDriver {
  public:
    // Type and Close are meant for the access-code dialog, Yes and No for message boxes; on a box
    // without a Yes button, any step ends it with Ok.
    enum class Act { Type, Close, Yes, No };
    // keys is used only by a Type step and is typed key by key into the code field.
    struct Step {
        Act act;
        QString keys;
    };

    // Each modal window runs its own nested event loop, so the click that opened it does not
    // return until it closes; this 20 ms timer keeps firing inside that loop, and that is how the
    // driver reaches the window.
    ModalDriver() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }
    // Steps are used in the order they were queued, one for each modal window that comes up; a
    // window that comes up after the queue is empty is left for the test to deal with.
    void Then(Act act, const QString& keys = {}) { steps_.push_back({act, keys}); }
    // Tests check this after the action to prove that every expected window came up and took its
    // step.
    bool Done() const { return steps_.empty(); }

    // Only message box texts go here; a box with the wrong title still gets its text recorded, so
    // a failing test shows what was said.
    QStringList boxTexts;
    // Each code dialog's title is recorded whether its step is Type or Close.
    QStringList captions;
    // This is read after the keys are typed, so it shows what the field's input rule let through,
    // not what was sent.
    QStringList typedTexts;  // what the code field held when confirmed

  private:
    // The timer fires again while a step is still pending, so the window is marked "driven" first;
    // otherwise it would take a second step. The step is then run on a later pass of the event
    // loop. A QPointer is used so that a window closed in between is skipped.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal window, one already handled, or nothing left to do: nothing happens.
        if (!modal || modal->property("driven").toBool() || steps_.empty()) return;
        modal->setProperty("driven", true);
        const Step step = steps_.front();
        steps_.pop_front();
        QPointer<QWidget> target(modal);
        QMetaObject::invokeMethod(
            &timer_, [this, target, step] { Perform(target, step); }, Qt::QueuedConnection);
    }
    void Perform(QPointer<QWidget> target, const Step& step) {
        if (!target) return;
        if (auto* box = qobject_cast<QMessageBox*>(target.data())) {
            // Every box the page raises is expected to carry the program's title.
            EXPECT_EQ(box->windowTitle(), "Zanto");
            boxTexts << box->text();
            // The dialog under it is to be driven again once the box is gone.
            if (QWidget* owner = box->parentWidget()) owner->setProperty("driven", false);
            // A Yes/No question gets the answer the step asks for. An information box has only Ok,
            // so it is closed with Ok whatever the step says.
            if (box->standardButtons() & QMessageBox::Yes)
                box->done(step.act == Act::No ? QMessageBox::No : QMessageBox::Yes);
            else
                box->done(QMessageBox::Ok);
            return;
        }
        // Anything modal that is not a message box must be the code dialog. The ASSERT fails,
        // naming the widget's class, and skips the step otherwise.
        auto* dialog = qobject_cast<CPassInput*>(target.data());
        ASSERT_NE(dialog, nullptr) << target->metaObject()->className();
        captions << dialog->windowTitle();
        // The close button gives up without accepting, and the dialog's caller sees a refusal.
        if (step.act == Act::Close) {
            Control<QPushButton>(*dialog, CPassInput::kCloseButton)->click();
            return;
        }
        auto* edit = Control<QLineEdit>(*dialog, CPassInput::kCodeEdit);
        // Keys are typed as key clicks, not set as text, so the field's digits-only filter applies
        // to them just as it does to a user.
        QTest::keyClicks(edit, step.keys);
        typedTexts << edit->text();
        // Check compares the field with the mode's code. A wrong code raises the wrong-code box,
        // which is the next queued step.
        Control<QPushButton>(*dialog, CPassInput::kCheckButton)->click();
    }

    // The timer is a member, so polling stops when the driver goes out of scope; block-scoped
    // drivers do not act on windows of later steps.
    QTimer timer_;
    std::deque<Step> steps_;
};

using Act = ModalDriver::Act;

// Each test starts the main window against the simulator through SimulatorWindowTest and drives
// the panel through control ids.
class EtcPageTest : public SimulatorWindowTest {
  protected:
    // Changes one value of the simulated modem before or during a test. A name or value the
    // simulator refuses fails the test with the simulator's own error text.
    void Set(const char* name, const char* value) {
        std::string error;
        ASSERT_TRUE(simulator_->State().Set(name, value, error)) << error;
    }
    // The main window ready, the settings button pressed, the five
    // engineering values in.
    CSettingsDlg& Open(CCorbelDlg& window) {
        window.show();
        EXPECT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   window.Session().State().usimPresent.load();
        }));
        Control<QPushButton>(window, app::ctl::kSettings)->click();
        CSettingsDlg* panel = window.SettingsWindow();
        EXPECT_TRUE(panel && panel->isVisible());
        EXPECT_TRUE(WaitFor([&] {
            return window.Session().State().engineeringReadMarks.load() ==
                   settings::kAllEngineeringValues;
        }));
        return *panel;
    }
    // processEvents lets the page switch happen before the caller checks CurrentPage.
    static void Tab(CSettingsDlg& panel, int id) {
        Control<QPushButton>(panel, id)->click();
        QApplication::processEvents();
    }
    // Opens page 7 with the right code.
    static void OpenEtc(CSettingsDlg& panel) {
        // The tab click blocks in the code dialog until the driver has typed this code and it is
        // accepted. The driver then goes out of scope with the helper.
        ModalDriver driver;
        driver.Then(Act::Type, QStringLiteral("604827"));
        Tab(panel, CSettingsDlg::kTabEtc);
        ASSERT_EQ(panel.CurrentPage(), Page::Engineering);
    }
    // Reads the combo's index as the page set it, with no user action in between.
    static int Selected(CSettingsDlg& panel, int comboId) {
        return Control<QComboBox>(panel, comboId)->currentIndex();
    }
    // setCurrentIndex does not emit activated, so only the combo's value changes; the page acts on
    // it when the row's button is pressed.
    static void Choose(CSettingsDlg& panel, int comboId, int index) {
        Control<QComboBox>(panel, comboId)->setCurrentIndex(index);
    }
    // Copies the worker's queue while holding its lock, so the snapshot is not read while the
    // worker changes it.
    static std::vector<uint16_t> Queued(CCorbelDlg& window) {
        return window.Session().Worker().Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
};

// Mode Unused1 is built directly here, with no parent, so the field's input rules and the
// wrong-code path can be checked without the settings panel.
TEST_F(EtcPageTest, AccessCodeDialogTakesDigitsOnlyAndItsOwnCode) {
    CPassInput dialog(settings::AccessMode::Unused1);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "261");
    auto* edit = Control<QLineEdit>(dialog, CPassInput::kCodeEdit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit->alignment() & Qt::AlignHCenter);
    // The mode-1 code holds stars: they cannot be typed, so it never opens.
    QTest::keyClicks(edit, QStringLiteral("*260814*397*"));
    EXPECT_EQ(edit->text(), "260814397");
    edit->clear();
    // Typing drops every non-digit and keeps the digits in order: "12ab 3-4" becomes "1234".
    QTest::keyClicks(edit, QStringLiteral("12ab 3-4"));
    EXPECT_EQ(edit->text(), "1234");
    // Pasted text is held to the same rule.
    edit->clear();
    // A pasted string with one non-digit is refused as a whole, not filtered: "60x4827" leaves the
    // field empty, whereas typing the same keys would have kept "604827".
    edit->insert(QStringLiteral("60x4827"));
    EXPECT_EQ(edit->text(), "");

    // The driver's only step answers the wrong-code box that Check raises.
    ModalDriver driver;
    driver.Then(Act::Yes);
    // Even the mode-1 code's digits without the stars do not match. So the box comes up, the field
    // is cleared, and the dialog stays open and unaccepted.
    edit->setText(QStringLiteral("260814397"));
    Control<QPushButton>(dialog, CPassInput::kCheckButton)->click();
    EXPECT_EQ(driver.boxTexts, QStringList{Q(CPassInput::kWrongCode)});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit->text(), "");
    EXPECT_FALSE(dialog.Accepted());
    EXPECT_EQ(Control<QPushButton>(dialog, CPassInput::kCheckButton)->text(), Q("설정"));
    SaveScreenshot(dialog, QStringLiteral("access_code_dialog"));

    // Escape closes without accepting.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Accepted());
}

TEST_F(EtcPageTest, EachModeAcceptsItsCodeTypedInTheDialog) {
    // accepted false means the test expects one wrong-code box, after which the driver closes the
    // dialog and Ask returns false.
    const struct {
        settings::AccessMode mode;
        const char* keys;
        bool accepted;
    } cases[] = {
        {settings::AccessMode::EngineeringPages, "604827", true},
        {settings::AccessMode::EngineeringPages, "27061439", false},
        {settings::AccessMode::TimeLabel, "27061439", true},
        {settings::AccessMode::TimeLabel, "604827", false},
        {settings::AccessMode::Unused3, "80516", true},
        {settings::AccessMode::Unused1, "*260814*397*", false},
    };
    // The table shows that each mode takes only its own code: the time label's code fails on the
    // engineering pages and the reverse. The mode-1 code's stars are dropped on typing, so it
    // cannot match.
    for (const auto& c : cases) {
        ModalDriver driver;
        driver.Then(Act::Type, Q(c.keys));
        if (!c.accepted) {
            driver.Then(Act::Yes);    // the wrong-code message
            driver.Then(Act::Close);  // then give up
        }
        // Ask with a null parent blocks until the dialog is closed and returns whether a code was
        // accepted.
        EXPECT_EQ(CPassInput::Ask(c.mode, nullptr), c.accepted) << c.keys;
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.boxTexts,
                  c.accepted ? QStringList{} : QStringList{Q(CPassInput::kWrongCode)});
    }
}

TEST_F(EtcPageTest, BothTabsAskForTheCodeAndOpenOnlyWithIt) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        // Both tabs sit behind the same engineering-pages code. One leads to Page::Engineering,
        // the other to Page::UsimFiles.
        for (int tab : {CSettingsDlg::kTabEtc, CSettingsDlg::kTabEfProfile}) {
            SCOPED_TRACE(tab);
            // Each round starts from About, so a page change, or the lack of one, can be seen.
            Tab(panel, CSettingsDlg::kTabAbout);
            {
                ModalDriver driver;
                driver.Then(Act::Type, QStringLiteral("27061439"));  // the time label's code
                driver.Then(Act::Yes);
                driver.Then(Act::Close);
                Tab(panel, tab);
                EXPECT_TRUE(driver.Done());
                EXPECT_EQ(driver.boxTexts, QStringList{Q(CPassInput::kWrongCode)});
                EXPECT_EQ(panel.CurrentPage(), Page::About);
                ASSERT_FALSE(driver.captions.isEmpty());
                // Either caption is accepted, so the test does not depend on which of the two the
                // dialog shows.
                EXPECT_TRUE(driver.captions[0] == Q(CPassInput::kActiveCaption) ||
                            driver.captions[0] == Q(CPassInput::kCaption))
                    << driver.captions[0].toStdString();
            }
            // This driver takes over after the scoped one is gone, so the right code is typed into
            // a new dialog.
            ModalDriver driver;
            driver.Then(Act::Type, QStringLiteral("604827"));
            Tab(panel, tab);
            EXPECT_TRUE(driver.Done());
            EXPECT_TRUE(driver.boxTexts.isEmpty());
            EXPECT_EQ(panel.CurrentPage(),
                      tab == CSettingsDlg::kTabEtc ? Page::Engineering : Page::UsimFiles);
        }
        // Page 7 shows its rows; the buttons' tips are their words too (the
        // plain face says nothing by itself).
        Tab(panel, CSettingsDlg::kTabAbout);
        OpenEtc(panel);
        EXPECT_TRUE(Control<QComboBox>(panel, CEtcPage::kChannelCombo)->isVisible());
        EXPECT_EQ(Control<QPushButton>(panel, CEtcPage::kDebugViewButton)->toolTip(), "Degug View");
        EXPECT_EQ(Control<QPushButton>(panel, CEtcPage::kDebugViewButton)->text(), "Degug View");
        EXPECT_EQ(Control<QComboBox>(panel, CEtcPage::kSecurityCombo)->itemText(4), "FAKE SCURITY");
        SaveScreenshot(panel, QStringLiteral("settings_page_etc"));
    });
}

TEST_F(EtcPageTest, CombosOpenOnTheModemsValues) {
    UsePreset("ready");
    // Firmware 1.7 is used here; on the 0.6 of the next test, the channel entry comes from the
    // stored band preference instead.
    Set("modem.version_major", "1");
    Set("modem.version_minor", "7");
    // Forced to 10812; service domain 2 (item bytes 1-2), integrity and
    // ciphering, category 12, HSDPA on.
    Set("nv.items", "3525=01 3524=3C2A0000 16581=01 850=000200 880=01 881=01 4118=0C 3649=01");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        EXPECT_EQ(Selected(panel, CEtcPage::kChannelCombo), 4);  // "Ondrel 3"
        EXPECT_EQ(Selected(panel, CEtcPage::kServiceDomainCombo), 2);
        EXPECT_EQ(Selected(panel, CEtcPage::kSecurityCombo), 3);  // "INT + CIP"
        EXPECT_EQ(Selected(panel, CEtcPage::kUeCategoryCombo), 1);
        EXPECT_EQ(Selected(panel, CEtcPage::kHsdpaCombo), 1);
        // No debug view value was set, so the combo opens on its first entry.
        EXPECT_EQ(Selected(panel, CEtcPage::kDebugViewCombo), 0);
    });
}

TEST_F(EtcPageTest, ChannelComboOfAnOldFirmwareFollowsFrc) {
    UsePreset("ready");
    Set("modem.version_major", "0");
    Set("modem.version_minor", "6");
    Set("nv.items", "3525=00 3524=00000000 16581=01");
    // Band preference 3 is stored while the modem's items show no forced channel. The expected
    // index 3 therefore comes from the stored setting, not from the modem.
    settings::Write(settings::kBandPreference, 3);
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        // 0.6 keeps no band preference of its own: the entry numbered by frc.
        EXPECT_EQ(Selected(panel, CEtcPage::kChannelCombo), 3);
    });
}

TEST_F(EtcPageTest, NoToTheRestartQuestionChangesAndQueuesNothing) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        // The engineering records and the raw NV text are taken before any button, so the
        // comparison afterwards covers all six rows together.
        const modem::EngineeringSettings before = window.Session().State().Records().engineering;
        const std::string nvBefore = simulator_->State().Get("nv.items").value_or("");
        // A stored preference of 4 must still be there after the channel row is refused.
        settings::Write(settings::kBandPreference, 4);
        const struct {
            int button;
            int combo;
        } rows[] = {
            {CEtcPage::kStoredCellClear, 0},
            {CEtcPage::kChannelButton, CEtcPage::kChannelCombo},
            {CEtcPage::kServiceDomainButton, CEtcPage::kServiceDomainCombo},
            {CEtcPage::kSecurityButton, CEtcPage::kSecurityCombo},
            {CEtcPage::kUeCategoryButton, CEtcPage::kUeCategoryCombo},
            {CEtcPage::kHsdpaButton, CEtcPage::kHsdpaCombo},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.button);
            // Index 1 differs from what the page opened on, so a Yes would have had something to
            // write.
            if (row.combo != 0) Choose(panel, row.combo, 1);
            ModalDriver driver;
            driver.Then(Act::No);
            Control<QPushButton>(panel, row.button)->click();
            EXPECT_EQ(driver.boxTexts, QStringList{Q(CEtcPage::kRestartQuestion)});
            EXPECT_TRUE(panel.isVisible());
            // After each No, the worker queue must hold none of the listed work codes, including
            // the power reset.
            for (uint16_t work : Queued(window)) {
                EXPECT_NE(work, modem::DM_SET_POWER_RESET);
                EXPECT_TRUE(work < 43 || work > 49) << work;
                EXPECT_NE(work, 67);
            }
        }
        const modem::EngineeringSettings after = window.Session().State().Records().engineering;
        EXPECT_EQ(after.forcedChannelMode, before.forcedChannelMode);
        EXPECT_EQ(after.forcedChannelNumber, before.forcedChannelNumber);
        EXPECT_EQ(after.forcedChannelSecond, before.forcedChannelSecond);
        EXPECT_EQ(after.serviceDomain, before.serviceDomain);
        EXPECT_EQ(after.securityMode, before.securityMode);
        EXPECT_EQ(after.forcedUeCategory, before.forcedUeCategory);
        EXPECT_EQ(after.hsdpaSetting, before.hsdpaSetting);
        EXPECT_EQ(settings::Read(settings::kBandPreference), 4);
        // The wait gives a late NV write time to reach the simulator before the items are
        // compared.
        QTest::qWait(300);
        EXPECT_EQ(simulator_->State().Get("nv.items"), nvBefore);
    });
}

TEST_F(EtcPageTest, AForcedChannelIsStoredWrittenAndTheModemRestarts) {
    UsePreset("ready");
    // Preference 1 is stored first, so the check after Yes shows that a forced channel leaves it
    // alone.
    settings::Write(settings::kBandPreference, 1);
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        Choose(panel, CEtcPage::kChannelCombo, 4);  // "Ondrel 3"
        ModalDriver driver;
        driver.Then(Act::Yes);
        Control<QPushButton>(panel, CEtcPage::kChannelButton)->click();
        EXPECT_EQ(driver.boxTexts, QStringList{Q(CEtcPage::kRestartQuestion)});
        // Yes to the restart question closes the panel as well as applying the row.
        EXPECT_FALSE(panel.isVisible());
        const modem::EngineeringSettings s = window.Session().State().Records().engineering;
        EXPECT_EQ(s.forcedChannelMode, 1);
        EXPECT_EQ(s.forcedChannelNumber, 10812u);
        EXPECT_EQ(settings::Read(settings::kBandPreference), 1);  // unchanged
        // The modem has it, and it is where the modem camps after its restart.
        ASSERT_TRUE(WaitFor([&] {
            const std::string nv = simulator_->State().Get("nv.items").value_or("");
            return nv.find("3524=3C2A0000") != std::string::npos &&
                   nv.find("3525=01") != std::string::npos;
        })) << simulator_->State().Get("nv.items").value_or("");
    });
}

// Unlike a forced entry, FULL stores band preference 0 and clears all three forced-channel fields.
TEST_F(EtcPageTest, FullBandWritesFrcZero) {
    UsePreset("ready");
    settings::Write(settings::kBandPreference, 1);
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        Choose(panel, CEtcPage::kChannelCombo, 0);  // "FULL"
        ModalDriver driver;
        driver.Then(Act::Yes);
        Control<QPushButton>(panel, CEtcPage::kChannelButton)->click();
        EXPECT_EQ(settings::Read(settings::kBandPreference), 0);
        const modem::EngineeringSettings s = window.Session().State().Records().engineering;
        EXPECT_EQ(s.forcedChannelMode, 0);
        EXPECT_EQ(s.forcedChannelNumber, 0u);
        EXPECT_EQ(s.forcedChannelSecond, 0);
    });
}

TEST_F(EtcPageTest, DebugViewShowsTheRadioStateAndHideBringsTheBannerBack) {
    UsePreset("ready");
    // The RSCP set in the simulator must show up in the first line of the debug text.
    Set("debug.rscp", "-77");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        Choose(panel, CEtcPage::kDebugViewCombo, 1);  // "보기"
        Control<QPushButton>(panel, CEtcPage::kDebugViewButton)->click();
        // Bit 0 of textOwnership is set while the debug view owns the status text, and it is
        // cleared again on hide.
        EXPECT_EQ(window.Session().State().textOwnership.load() & 1, 1);
        ASSERT_TRUE(WaitFor([&] {
            return window.StatusTextShown().startsWith("Freq/PSC=10713/311, RSCP=-77\n");
        })) << window.StatusTextShown().toStdString();
        EXPECT_TRUE(window.StatusTextShown().endsWith(",IMSI=999770123456789"));

        // The panel opens again on "보기".
        Control<QPushButton>(panel, CSettingsDlg::kClose)->click();
        // The returned panel is not used; the same panel object is opened again, and its combo
        // shows the stored choice.
        Open(window);
        OpenEtc(panel);
        EXPECT_EQ(Selected(panel, CEtcPage::kDebugViewCombo), 1);

        Choose(panel, CEtcPage::kDebugViewCombo, 0);  // "감추기"
        Control<QPushButton>(panel, CEtcPage::kDebugViewButton)->click();
        // processEvents lets the banner be redrawn before the status text is compared.
        QApplication::processEvents();
        EXPECT_EQ(window.StatusTextShown(), "\n\nZanto");
        EXPECT_EQ(window.Session().State().textOwnership.load() & 1, 0);
        EXPECT_FALSE(window.Session().State().engineeringViewShown.load());
    });
}

TEST_F(EtcPageTest, TheAtTerminalStartsFromTheProgramFolderAndEndsWithTheWindow) {
    namespace fs = std::filesystem;
    // A stand-in terminal that says who it is and with how many arguments.
    const std::string program = folder_.Path() + "Brisel";
    // The script records its PID and argument count in "<program>.started", then execs sleep. exec
    // keeps the same PID, so the recorded PID is the process the window must end.
    std::ofstream(program) << "#!/bin/sh\necho \"$$ $#\" > \"$0.started\"\nexec sleep 60\n";
    // owner_all includes execute, without which the program could not be started.
    fs::permissions(program, fs::perms::owner_all);
    UsePreset("ready");
    // The PID is kept outside the lambda so it can be checked after RunWindow has torn the window
    // down.
    pid_t pid = 0;
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        Control<QPushButton>(panel, CEtcPage::kAtCommand)->click();
        ASSERT_TRUE(WaitFor([&] { return fs::exists(program + ".started"); }));
        int arguments = -1;
        std::ifstream(program + ".started") >> pid >> arguments;
        EXPECT_EQ(arguments, 0);
        EXPECT_EQ(window.AtTerminalPids(), std::vector<pid_t>{pid});
        // Signal 0 only tests that the process exists; here it must still be running while the
        // window is open.
        EXPECT_EQ(::kill(pid, 0), 0);
    });
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0);  // ended and collected with the window
}

TEST_F(EtcPageTest, AMissingTerminalIsReportedOnStandardOutputOnly) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        OpenEtc(panel);
        ModalDriver driver;
        // Nothing named as the terminal exists in the program folder, so the start fails. The
        // failure must go to standard output and nowhere else.
        testing::internal::CaptureStdout();
        Control<QPushButton>(panel, CEtcPage::kAtCommand)->click();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "CreateProcess failed (2).\n");
        // The wait gives a late box time to reach the driver before the test checks that none
        // came.
        QTest::qWait(100);
        EXPECT_TRUE(driver.boxTexts.isEmpty());
        EXPECT_TRUE(window.AtTerminalPids().empty());
    });
}

TEST_F(EtcPageTest, DoubleClickOnTheTimeLabelAsksTheTimeLabelsCode) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = Open(window);
        Tab(panel, CSettingsDlg::kTabBasic);
        auto* label = Control<QWidget>(panel, CSettingsDlg::kTimeLabel);
        {
            ModalDriver driver;
            driver.Then(Act::Type, QStringLiteral("604827"));  // not this mode's code
            driver.Then(Act::Yes);
            // Perform cleared "driven" on the dialog under the wrong-code box, and the dialog
            // stays open after a wrong code, so this right code goes into the same dialog.
            driver.Then(Act::Type, QStringLiteral("27061439"));
            QTest::mouseDClick(label, Qt::LeftButton);
            EXPECT_TRUE(driver.Done());
            EXPECT_EQ(driver.boxTexts, QStringList{Q(CPassInput::kWrongCode)});
        }
        // Accepted, and nothing changed.
        EXPECT_EQ(panel.CurrentPage(), Page::Basic);
        EXPECT_TRUE(panel.isVisible());
    });
}

}  // namespace
}  // namespace mwtest
