// Page 8 of the settings panel ("EF Profile") against the simulated modem:
// each file read and shown, a preferred network added and deleted, Set EF
// writing the card and reading it back, and a refused read that leaves the
// page waiting with its lines and its edits off the card.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/main_window_fixture.h"
#include "gui/settings/pass_input_dialog.h"
#include "gui/settings/settings_dialog.h"
#include "gui/settings/settings_page_ef.h"
#include "modem/work_ids.h"
#include "modem_simulator.h"
#include "settings/settings_panel_rules.h"
#include "support/log_capture.h"
#include "ui/extent_list_box.h"
#include "ui/skin_label.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CEfProfilePage;
using app::CSettingsDlg;

// Turns the page's UTF-8 text constants into QString so they can be compared with label and list
// texts.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

class EfProfilePageTest : public SimulatorWindowTest {
  protected:
    // ASSERT_TRUE only returns from this helper. A name or value the simulator rejects fails the
    // test with the simulator's own error text.
    void Set(const char* name, const char* value) {
        std::string error;
        ASSERT_TRUE(simulator_->State().Set(name, value, error)) << error;
    }
    // An entry the simulator does not hold reads as an empty string.
    std::string Get(const char* name) { return simulator_->State().Get(name).value_or(""); }

    // Waits until the settings button is enabled and the USIM is present, opens the panel, then
    // switches to the EF Profile tab. The answer to the access-code box is registered before the
    // tab is clicked, because that box is modal and would block the click otherwise.
    CSettingsDlg& OpenPage(CCorbelDlg& window) {
        window.show();
        EXPECT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, app::ctl::kSettings)->isEnabled() &&
                   window.Session().State().usimPresent.load();
        }));
        Control<QPushButton>(window, app::ctl::kSettings)->click();
        CSettingsDlg* panel = window.SettingsWindow();
        EXPECT_TRUE(panel && panel->isVisible());
        // The tab asks for the access code first.
        AnswerNextBox(nullptr, [](QWidget* modal) {
            Control<QLineEdit>(*modal, app::CPassInput::kCodeEdit)->setText(QStringLiteral("604827"));
            Control<QPushButton>(*modal, app::CPassInput::kCheckButton)->click();
        });
        Control<QPushButton>(*panel, CSettingsDlg::kTabEfProfile)->click();
        QApplication::processEvents();
        return *panel;
    }
    static QString Status(CSettingsDlg& panel) {
        return Control<zui::CSkinLabel>(panel, CEfProfilePage::kStatusLabel)->Text();
    }
    static zui::CExtentListBox* List(CSettingsDlg& panel) {
        return Control<zui::CExtentListBox>(panel, CEfProfilePage::kFileList);
    }
    static QStringList Lines(CSettingsDlg& panel) {
        QStringList lines;
        for (int i = 0; i < List(panel)->count(); ++i) lines << List(panel)->item(i)->text();
        return lines;
    }
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to
    // reach the page's handler, and events are processed so the handler runs.
    static void Choose(CSettingsDlg& panel, int comboId, int index) {
        auto* combo = Control<QComboBox>(panel, comboId);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }
    // Chooses a file and waits for its result.
    static void Read(CSettingsDlg& panel, int file) {
        Choose(panel, CEfProfilePage::kFileCombo, file);
        // On a timeout the failure message names the file index.
        EXPECT_TRUE(WaitFor([&] { return Status(panel) == Q(CEfProfilePage::kDone); })) << file;
    }
    static void Press(CSettingsDlg& panel, int id) {
        Control<QPushButton>(panel, id)->click();
        QApplication::processEvents();
    }
    // Set EF's read-back (queued at the tail) has run and been shown, so no
    // late result stands for the next step's.
    static void SettleReadBack(CCorbelDlg& window, uint16_t read) {
        modem::CommandWorker& worker = window.Session().Worker();
        // Done means the given work id is neither waiting in the worker's queue nor the item the
        // worker is running.
        const auto done = [&] { return !worker.IsDmWorkQueued(read) && worker.DmWork() != read; };
        // Twice: the worker takes an item off the queue a moment before it
        // names it its work.
        EXPECT_TRUE(WaitFor(done));
        // Processing events between the two waits lets the GUI thread show a result that was
        // handed over in the meantime.
        QApplication::processEvents();
        EXPECT_TRUE(WaitFor(done));
        QApplication::processEvents();
    }
    // Collects the ids of the visible controls as decimal strings, in the fixed order of this
    // loop. The expected lists in the tests follow that order.
    static QStringList Shown(CSettingsDlg& panel) {
        QStringList shown;
        for (int id :
             {CEfProfilePage::kFileCombo, CEfProfilePage::kStatusLabel, CEfProfilePage::kFileList,
              CEfProfilePage::kCentreEdit, CEfProfilePage::kSetEf, CEfProfilePage::kMccEdit,
              CEfProfilePage::kMncEdit, CEfProfilePage::kTechnologyCombo, CEfProfilePage::kAdd,
              CEfProfilePage::kDelete})
            if (Control<QWidget>(panel, id)->isVisible()) shown << QString::number(id);
        return shown;
    }
};

TEST_F(EfProfilePageTest, PreferredNetworksAreReadEditedWrittenAndReadBack) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = OpenPage(window);
        ASSERT_EQ(panel.CurrentPage(), settings::Page::UsimFiles);
        EXPECT_EQ(Status(panel), Q(CEfProfilePage::kChooseItem));
        // Before a file is chosen, only three of the ten controls are visible.
        EXPECT_EQ(Shown(panel), (QStringList{"1121", "1129", "1155"}));

        Read(panel, 0);
        // Each line is the technology, then MCC and MNC, padded to six characters: "99977" gets
        // one trailing space.
        EXPECT_EQ(Lines(panel), (QStringList{"UMTS:99977 ", "GSM:99901 "}));
        EXPECT_EQ(Shown(panel), (QStringList{"1121", "1129", "1155", "1125", "1028", "1032", "1159",
                                             "1173", "1165"}));
        SaveScreenshot(panel, "settings-ef-profile");

        // ADD with a one-digit MNC and UMTS chosen: the edits empty, GSM is
        // chosen again, the line shows; the card is not written yet.
        const std::string onCard = Get("usim.plmn_act");
        Control<QLineEdit>(panel, CEfProfilePage::kMccEdit)->setText("450");
        Control<QLineEdit>(panel, CEfProfilePage::kMncEdit)->setText("5");
        Control<QComboBox>(panel, CEfProfilePage::kTechnologyCombo)->setCurrentIndex(2);
        Press(panel, CEfProfilePage::kAdd);
        // The one-digit MNC gives the four-character code "4505", padded with two spaces to six
        // characters.
        EXPECT_EQ(Lines(panel), (QStringList{"UMTS:99977 ", "GSM:99901 ", "UMTS:4505  "}));
        EXPECT_TRUE(Control<QLineEdit>(panel, CEfProfilePage::kMccEdit)->text().isEmpty());
        EXPECT_TRUE(Control<QLineEdit>(panel, CEfProfilePage::kMncEdit)->text().isEmpty());
        EXPECT_EQ(Control<QComboBox>(panel, CEfProfilePage::kTechnologyCombo)->currentIndex(), 0);
        // Letters cannot be typed into the codes.
        auto* mcc = Control<QLineEdit>(panel, CEfProfilePage::kMccEdit);
        // The letters are dropped as they are typed, leaving "450".
        QTest::keyClicks(mcc, "4a5b0c9");
        EXPECT_EQ(mcc->text(), "450");
        mcc->clear();

        // DEL without a chosen line says so; with the first chosen it goes.
        QString told;
        // Captures the text of the next message box instead of leaving it waiting for a click.
        AnswerNextBox(&told);
        Press(panel, CEfProfilePage::kDelete);
        EXPECT_EQ(told, Q(CEfProfilePage::kChooseRecordToDelete));
        // The row is both selected and made current before DEL is pressed.
        List(panel)->item(0)->setSelected(true);
        List(panel)->setCurrentRow(0);
        Press(panel, CEfProfilePage::kDelete);
        EXPECT_EQ(Lines(panel), (QStringList{"GSM:99901 ", "UMTS:4505  "}));
        // Deleting a line edits only the list: the card still holds what it held before ADD.
        EXPECT_EQ(Get("usim.plmn_act"), onCard);

        Press(panel, CEfProfilePage::kSetEf);
        EXPECT_EQ(Status(panel), Q(CEfProfilePage::kPleaseWait));
        ASSERT_TRUE(WaitFor([&] { return Status(panel) == Q(CEfProfilePage::kDone); }));
        // Set EF queues a read-back of the file after its write. Waiting for it keeps a late
        // result from landing during the next Read.
        SettleReadBack(window, modem::DM_GET_EFPLMNWACT);
        // Fifty characters cover seventeen bytes written as two hex digits and a space: a leading
        // byte and two eight-byte groups, one for each remaining line.
        EXPECT_EQ(Get("usim.plmn_act").substr(0, 50),
                  "02 09 09 09 00 01 0F 01 00 04 05 00 05 0F 0F 04 00");
        EXPECT_EQ(Lines(panel), (QStringList{"GSM:99901 ", "UMTS:4505  "}));
        // What the card holds now is what a fresh read shows.
        List(panel)->ResetContent();
        Read(panel, 0);
        EXPECT_EQ(Lines(panel), (QStringList{"GSM:99901 ", "UMTS:4505  "}));
    });
}

TEST_F(EfProfilePageTest, FifteenLinesRefuseAnotherAdd) {
    UsePreset("ready");
    // A leading byte followed by fifteen eight-byte groups, in the simulator's spaced-hex form.
    std::string fifteen = "0F";
    for (int i = 0; i < 15; ++i) fifteen += " 04 05 00 00 05 0F 01 00";
    Set("usim.plmn_act", fifteen.c_str());
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = OpenPage(window);
        Read(panel, 0);
        ASSERT_EQ(List(panel)->count(), 15);
        // The session's image of the records, kept to show that a refused ADD leaves it untouched.
        const auto before = window.Session().State().Records().plmnAct;
        Control<QLineEdit>(panel, CEfProfilePage::kMccEdit)->setText("450");
        Control<QLineEdit>(panel, CEfProfilePage::kMncEdit)->setText("08");
        QString told;
        AnswerNextBox(&told);
        Press(panel, CEfProfilePage::kAdd);
        // A sixteenth line is refused with a message, and both the list and the records stay at
        // fifteen.
        EXPECT_EQ(told, Q(CEfProfilePage::kTooManyRecords));
        EXPECT_EQ(List(panel)->count(), 15);
        EXPECT_EQ(window.Session().State().Records().plmnAct, before);
    });
}

TEST_F(EfProfilePageTest, MessageCentreIsWrittenWithItsNumberType) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = OpenPage(window);
        // File 1 shows the preset message-centre number in the edit instead of in the list.
        Read(panel, 1);
        auto* centre = Control<QLineEdit>(panel, CEfProfilePage::kCentreEdit);
        EXPECT_EQ(centre->text(), "+821099990000");
        EXPECT_EQ(Shown(panel), (QStringList{"1121", "1129", "1025", "1125"}));
        struct Case {
            const char* typed;
            const char* type;
            const char* address;
        } cases[] = {{"0101234567", "128", "0101234567"}, {"+8210555", "145", "8210555"}};
        for (const Case& c : cases) {
            centre->setText(c.typed);
            Press(panel, CEfProfilePage::kSetEf);
            EXPECT_EQ(Status(panel), Q(CEfProfilePage::kPleaseWait));
            ASSERT_TRUE(WaitFor([&] { return Status(panel) == Q(CEfProfilePage::kDone); }));
            SettleReadBack(window, modem::DM_GET_EFSMSP);
            EXPECT_EQ(Get("usim.smsp_type"), c.type);
            EXPECT_EQ(Get("usim.smsp_address"), c.address);
            EXPECT_EQ(centre->text(), c.typed);
        }
        // Only "+" and digits go in.
        centre->clear();
        // Letters and "-" are dropped as they are typed, leaving "+8210".
        QTest::keyClicks(centre, "+82a1-0");
        EXPECT_EQ(centre->text(), "+8210");
    });
}

TEST_F(EfProfilePageTest, ServiceTablesAndForbiddenNetworksAreListed) {
    UsePreset("ready");
    Set("usim.est", "14 01 00 00 00 00 00 00 00 80");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = OpenPage(window);
        // Capturing starts after the page is open, so the log holds only what the reads write.
        testsupport::LogCapture log;
        // Each table byte gives eight services, bit 0 first. Here 0x9E has bit 0 clear and bit 1
        // set, which matches the Disable and Enable on the first two lines.
        Read(panel, 2);
        // Five table bytes: services 1 to 40; 0x9E leaves service 1 off.
        QStringList lines = Lines(panel);
        ASSERT_EQ(lines.size(), 40);
        EXPECT_EQ(lines[0], "Local Phone Book : Disable");
        EXPECT_EQ(lines[1], "Fixed Dialling Numbers (FDN) : Enable");
        EXPECT_EQ(Shown(panel), (QStringList{"1121", "1129", "1155"}));
        EXPECT_GE(log.Find("EF UST 40"), 0);
        EXPECT_GE(log.Find("\nFixed Dialling Numbers (FDN) : Enable"), 0);

        // Twenty bytes stop at service 72.
        Read(panel, 3);
        lines = Lines(panel);
        ASSERT_EQ(lines.size(), 72);
        EXPECT_EQ(lines[0], "Local Phone Book : Enable");
        EXPECT_EQ(lines[71], "Additional TERMINAL PROFILE after UICC activation : Enable");

        // Set EF of a table only says to wait.
        Press(panel, CEfProfilePage::kSetEf);
        EXPECT_EQ(Status(panel), Q(CEfProfilePage::kPleaseWait));

        // Text is put in the centre edit to show that reading the forbidden-networks file empties
        // it.
        Control<QLineEdit>(panel, CEfProfilePage::kCentreEdit)->setText("+8210");
        Read(panel, 4);
        // Forbidden networks are numbered from 1 and use the same six-character padding as the
        // other lines.
        EXPECT_EQ(Lines(panel), (QStringList{"EF fplmn 1, 99801 ", "EF fplmn 2, 99802 "}));
        EXPECT_TRUE(Control<QLineEdit>(panel, CEfProfilePage::kCentreEdit)->text().isEmpty());
    });
}

TEST_F(EfProfilePageTest, ARefusedReadKeepsTheWaitTextAndTheLines) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        CSettingsDlg& panel = OpenPage(window);
        Read(panel, 4);
        const QStringList lines = Lines(panel);
        ASSERT_EQ(lines.size(), 2);
        // Capturing starts here, so the Find calls below can only match the refused reads.
        testsupport::LogCapture log;
        // The card wants its PIN again: it refuses its files.
        Set("usim.pin_enabled", "1");
        Choose(panel, CEfProfilePage::kFileCombo, 2);
        EXPECT_EQ(Status(panel), Q(CEfProfilePage::kPleaseWait));
        // The status never reaches Done, so the test waits for the logged error instead.
        // Processing events then delivers anything that was handed over.
        ASSERT_TRUE(WaitFor([&] { return log.Find("DM_GET_EFUST: Com Error") >= 0; }));
        QApplication::processEvents();
        EXPECT_EQ(Status(panel), Q(CEfProfilePage::kPleaseWait));
        // The forbidden-network lines from the earlier read are still shown.
        EXPECT_EQ(Lines(panel), lines);

        // The preferred networks refused too: the list still holds the
        // forbidden networks, so ADD, DEL and Set EF leave the kept image
        // and the card alone.
        const std::string onCard = Get("usim.plmn_act");
        const auto kept = window.Session().State().Records().plmnAct;
        Choose(panel, CEfProfilePage::kFileCombo, 0);
        ASSERT_TRUE(WaitFor([&] { return log.Find("DM_GET_EFPLMNWACT: Com Error") >= 0; }));
        // The PIN is turned off again so that a write would go through if one were sent. An
        // unchanged card below therefore shows that none was sent.
        Set("usim.pin_enabled", "0");
        Control<QLineEdit>(panel, CEfProfilePage::kMccEdit)->setText("450");
        Control<QLineEdit>(panel, CEfProfilePage::kMncEdit)->setText("05");
        Press(panel, CEfProfilePage::kAdd);
        List(panel)->item(0)->setSelected(true);
        Press(panel, CEfProfilePage::kDelete);
        Press(panel, CEfProfilePage::kSetEf);
        // Waiting on the set work id makes sure any write that was queued has run before the card
        // is checked.
        SettleReadBack(window, modem::DM_SET_EFPLMNWACT);
        EXPECT_EQ(Lines(panel), lines);
        EXPECT_EQ(window.Session().State().Records().plmnAct, kept);
        EXPECT_EQ(Get("usim.plmn_act"), onCard);
        // The page is still waiting, because no read has succeeded since the refusals.
        EXPECT_EQ(Status(panel), Q(CEfProfilePage::kPleaseWait));
    });
}

}  // namespace
}  // namespace mwtest
