// The PIN dialog: its two layouts, what can be typed into its fields, the
// checks of "Verify" in their order, its results and the window's modal-box
// slot; then the PIN flow through the real dialog against the simulated
// modem: a wrong and a right PIN, the unblock at start-up, and the unblock
// loop of message 0x5FD.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <thread>
#include <vector>

#include "gui/main_window_fixture.h"
#include "gui/pin/pin_code_dialog.h"
#include "gui/pin/pin_code_edit.h"
#include "modem/sim_texts.h"
#include "modem/work_ids.h"
#include "modem_simulator.h"
#include "platform/atomic_file.h"
#include "platform/machine_root.h"
#include "ui/hover_button.h"
#include "ui/resources.h"
#include "ui/skin_label.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CPinCodeDlg;
using app::PinCodeEdit;
using modem::PinDialogMode;
using modem::PinDialogResult;

constexpr const char* kPuk = "12345678";   // the presets' unblock code
constexpr const char* kRightPin = "1234";  // the "pin" preset's PIN
constexpr const char* kWrongPin = "9753";
constexpr const char* kWrongPuk = "11112222";
// The card takes decimal digits only as a new PIN; the dialog also "*" and "#".
constexpr const char* kNewPin = "8642";
constexpr const char* kStarHashPin = "*86#";

const QString kEnterPin = QStringLiteral("PIN 값을 넣으십시요");
const QString kPinLength = QStringLiteral("PIN 코드는 4~8자리 입니다");
const QString kPinCharacters = QStringLiteral(
    "PIN 코드를 잘못 입력 하셨습니다.\n(PIN 코드는 0123456789*# 만 사용할 수 있습니다.)");
const QString kNewPinsDiffer = QStringLiteral("변경하시려는 입력된 PIN 값이 서로 다릅니다.");
const QString kEnterUnblockCode = QStringLiteral("Unblock 값을 넣으십시요");

PinCodeEdit* Edit(QWidget& dialog, int id) {
    return Control<PinCodeEdit>(dialog, id);
}

// Types `text` key by key; a character no key of the test keyboard has
// arrives as the text of an unnamed key, as from an input method.
void Type(QWidget& dialog, int id, const char* text) {
    PinCodeEdit* edit = Edit(dialog, id);
    for (const QChar character : QString::fromUtf8(text)) {
        if (character.unicode() < 0x80)
            QTest::keyClick(edit, static_cast<char>(character.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
}

void Click(QWidget& dialog, int id) {
    Control<zui::CHoverButton>(dialog, id)->click();
}

// Answers the modal windows that come up while it lives: each new PIN
// dialog with the next scripted action (cancelled when the script has none
// left), each message box with OK. Titles and box texts are kept in order.
// Actions run from the event loop, not inside the poll, so that a box an
// action brings up is answered too.
class ModalAnswerer {
  public:
    using DialogAction = std::function<void(CPinCodeDlg&)>;

    explicit ModalAnswerer(std::vector<DialogAction> actions = {}) : actions_(std::move(actions)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }

    // Runs as each PIN dialog comes up, before its action.
    std::function<void(CPinCodeDlg&)> onDialog;

    const QStringList& Titles() const { return titles_; }
    const QStringList& Boxes() const { return boxes_; }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            EXPECT_EQ(box->windowTitle(), "Zanto");
            boxes_ << box->text();
            box->accept();
            return;
        }
        auto* dialog = qobject_cast<CPinCodeDlg*>(modal);
        if (!dialog || dialog->property("answered").toBool()) return;
        dialog->setProperty("answered", true);
        titles_ << dialog->windowTitle();
        if (onDialog) onDialog(*dialog);
        DialogAction action =
            next_ < actions_.size() ? actions_[next_++] : [](CPinCodeDlg& d) { d.reject(); };
        QPointer<CPinCodeDlg> target(dialog);
        QMetaObject::invokeMethod(
            &timer_,
            [target, action] {
                if (target) action(*target);
            },
            Qt::QueuedConnection);
    }

    QTimer timer_;
    std::vector<DialogAction> actions_;
    size_t next_ = 0;
    QStringList titles_;
    QStringList boxes_;
};

// Should a cancel not reach the dialog, "Exit" ends it after a while and
// `fellBack` tells, so that the test fails instead of hanging.
void ExitLaterIfStillOpen(CPinCodeDlg& dialog, bool& fellBack) {
    QTimer::singleShot(kWaitMs, &dialog, [&dialog, &fellBack] {
        fellBack = true;
        dialog.done(CPinCodeDlg::kExit);
    });
}

ModalAnswerer::DialogAction EnterPin(const char* pin) {
    return [pin](CPinCodeDlg& dialog) {
        Type(dialog, CPinCodeDlg::kPinEdit, pin);
        Click(dialog, CPinCodeDlg::kVerifyButton);
    };
}

ModalAnswerer::DialogAction EnterUnblock(const char* puk, const char* newPin) {
    return [puk, newPin](CPinCodeDlg& dialog) {
        Type(dialog, CPinCodeDlg::kUnblockEdit, puk);
        Type(dialog, CPinCodeDlg::kPinEdit, newPin);
        Type(dialog, CPinCodeDlg::kRepeatEdit, newPin);
        Click(dialog, CPinCodeDlg::kVerifyButton);
    };
}

// ---- the dialog on its own ----

struct LayoutCase {
    PinDialogMode mode;
    int attemptsLeft;
    QString title;
    int height;
    // Shown: edit id and place, label id, text and place.
    std::vector<std::pair<int, QPoint>> edits;
    std::vector<std::tuple<int, QString, QPoint>> labels;
    std::vector<int> hidden;
    int buttonsY;
    int firstFocus;
    const char* screenshot;
};

TEST(PinCodeDialog, EachModeShowsItsFieldsTitleAndButtons) {
    const LayoutCase cases[] = {
        {PinDialogMode::Pin,
         3,
         QStringLiteral("PIN : (3)"),
         110,
         {{1196, {115, 10}}},
         {{1015, QStringLiteral("PIN :"), {10, 14}}},
         {1225, 1221, 1016, 1017},
         50,
         1196,
         "pin-dialog"},
        {PinDialogMode::Puk,
         10,
         QStringLiteral("Unblock 값 : (10)"),
         210,
         {{1221, {125, 10}}, {1196, {125, 70}}, {1225, {125, 100}}},
         {{1017, QStringLiteral("Unblock 값 :"), {15, 14}},
          {1015, QStringLiteral("새 PIN :"), {25, 74}},
          {1016, QStringLiteral("재입력 :"), {25, 100}}},
         {},
         130,
         1221,
         "puk-dialog"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        CPinCodeDlg dialog(c.mode, c.attemptsLeft);
        dialog.show();
        EXPECT_EQ(dialog.objectName(), "239");
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(dialog.size(), QSize(230, c.height));
        for (const auto& [id, at] : c.edits) {
            ASSERT_NE(Edit(dialog, id), nullptr) << id;
            EXPECT_TRUE(Edit(dialog, id)->isVisible()) << id;
            EXPECT_EQ(Edit(dialog, id)->geometry(), QRect(at, QSize(80, 22))) << id;
        }
        for (const auto& [id, text, at] : c.labels) {
            auto* label = Control<zui::CSkinLabel>(dialog, id);
            ASSERT_NE(label, nullptr) << id;
            EXPECT_TRUE(label->isVisible()) << id;
            EXPECT_EQ(label->Text(), text) << id;
            EXPECT_EQ(label->pos(), at) << id;
        }
        for (int id : c.hidden) EXPECT_FALSE(Control<QWidget>(dialog, id)->isVisible()) << id;
        auto* verify = Control<zui::CHoverButton>(dialog, 1);
        auto* exit = Control<zui::CHoverButton>(dialog, 1205);
        ASSERT_TRUE(verify && exit);
        EXPECT_EQ(verify->pos(), QPoint(60, c.buttonsY));
        EXPECT_EQ(exit->pos(), QPoint(140, c.buttonsY));
        // One frame of the three-frame strips.
        const QPixmap strip = zui::LoadBitmap(197);
        EXPECT_EQ(verify->size(), QSize(strip.width() / 3, strip.height()));
        EXPECT_EQ(exit->toolTip(), "프로그램 종료");
        EXPECT_EQ(dialog.focusWidget(), Control<QWidget>(dialog, c.firstFocus));

        for (const auto& [id, at] : c.edits) Type(dialog, id, "1234");
        QTest::qWait(50);
        SaveScreenshot(dialog, QString::fromLatin1(c.screenshot));
    }
}

// Each refused character is told with the characters a code may hold; the
// field keeps the rest.
TEST(PinCodeDialog, OnlyDigitsStarAndHashCanBeTypedUpToEightOfThem) {
    const struct {
        const char* typed;
        const char* kept;
        int refusals;
    } cases[] = {
        {"12ab34", "1234", 2},        {"*#0#*", "*#0#*", 0}, {"1.2+3-4 5", "12345", 4},
        {"123456789", "12345678", 0}, {"가1나2", "12", 2},   {"12a4", "124", 1},
    };
    for (const auto& c : cases) {
        CPinCodeDlg dialog(PinDialogMode::Puk, 10);
        dialog.show();
        for (int id : {1196, 1225, 1221}) {
            ModalAnswerer answerer;
            Type(dialog, id, c.typed);
            EXPECT_EQ(Edit(dialog, id)->Text(), QString::fromUtf8(c.kept))
                << c.typed << " in " << id;
            EXPECT_EQ(answerer.Boxes(), QStringList(c.refusals, kPinCharacters))
                << c.typed << " in " << id;
            // Typing goes on in the field the refusal interrupted.
            if (c.refusals > 0) {
                EXPECT_EQ(dialog.focusWidget(), Edit(dialog, id)) << c.typed << " in " << id;
            }
        }
    }
}

TEST(PinCodeDialog, PastingKeepsTheCodeCharactersAndNothingIsCopiedOut) {
    CPinCodeDlg dialog(PinDialogMode::Pin, 3);
    PinCodeEdit* edit = Edit(dialog, 1196);
    QClipboard* clipboard = QApplication::clipboard();
    {
        // One paste, one refusal, however many characters it held back.
        ModalAnswerer answerer;
        clipboard->setText(QStringLiteral("12-34*#+56789"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->Text(), "1234*#56");
        EXPECT_EQ(answerer.Boxes(), QStringList{kPinCharacters});
    }

    clipboard->setText(QStringLiteral("outside"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "outside");
    EXPECT_EQ(edit->Text(), "1234*#56");
}

// "Verify" checks the (new) PIN first, then the repeat, then the unblock
// code; every refusal tells why and leaves the dialog open.
TEST(PinCodeDialog, VerifyRefusesAnIncompleteEntryWithItsReason) {
    const struct {
        const char* name;
        PinDialogMode mode;
        const char* unblock;
        const char* pin;
        const char* repeat;
        const char* setPin;  // put in by the program, past the typing filter
        QString told;
    } cases[] = {
        {"empty PIN", PinDialogMode::Pin, "", "", "", nullptr, kEnterPin},
        {"three digits", PinDialogMode::Pin, "", "123", "", nullptr, kPinLength},
        {"a letter", PinDialogMode::Pin, "", "", "", "12a4", kPinCharacters},
        {"new PIN empty", PinDialogMode::Puk, kPuk, "", "", nullptr, kEnterPin},
        {"new PIN too short", PinDialogMode::Puk, kPuk, "*#1", "*#1", nullptr, kPinLength},
        {"repeat differs", PinDialogMode::Puk, kPuk, "1234", "1235", nullptr, kNewPinsDiffer},
        {"no unblock code", PinDialogMode::Puk, "", "1234", "1234", nullptr, kEnterUnblockCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPinCodeDlg dialog(c.mode, 3);
        dialog.show();
        Type(dialog, 1221, c.unblock);
        Type(dialog, 1196, c.pin);
        Type(dialog, 1225, c.repeat);
        if (c.setPin) Edit(dialog, 1196)->SetText(QString::fromUtf8(c.setPin));
        ModalAnswerer answerer;
        Click(dialog, CPinCodeDlg::kVerifyButton);
        EXPECT_EQ(answerer.Boxes(), QStringList{c.told});
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST(PinCodeDialog, ResultsAndTheCodesHandedOut) {
    const struct {
        const char* name;
        PinDialogMode mode;
        ModalAnswerer::DialogAction act;
        PinDialogResult result;
        std::string first;
        std::string second;
    } cases[] = {
        {"PIN verified", PinDialogMode::Pin, EnterPin("12*#"), PinDialogResult::Entered, "12*#",
         ""},
        {"unblock verified", PinDialogMode::Puk, EnterUnblock(kPuk, kStarHashPin),
         PinDialogResult::Entered, kStarHashPin, kPuk},
        {"Exit", PinDialogMode::Pin, [](CPinCodeDlg& d) { Click(d, 1205); },
         PinDialogResult::Closed, "", ""},
        {"window closed", PinDialogMode::Puk, [](CPinCodeDlg& d) { d.close(); },
         PinDialogResult::Cancelled, "", ""},
        {"escape", PinDialogMode::Pin,
         [](CPinCodeDlg& d) { QTest::keyClick(Edit(d, 1196), Qt::Key_Escape); },
         PinDialogResult::Cancelled, "", ""},
        // The new PIN was taken before the missing unblock code was noticed;
        // closing afterwards still hands nothing out.
        {"new PIN kept, then closed", PinDialogMode::Puk,
         [](CPinCodeDlg& d) {
             Type(d, 1196, "4321");
             Type(d, 1225, "4321");
             Click(d, CPinCodeDlg::kVerifyButton);
             d.close();
         },
         PinDialogResult::Cancelled, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswerer answerer({c.act});
        modem::EnteredCodes codes;
        EXPECT_EQ(app::RunPinCodeDialog(nullptr, c.mode, 3, codes), c.result);
        EXPECT_EQ(codes.first, c.first);
        EXPECT_EQ(codes.second, c.second);
    }
}

TEST(PinCodeDialog, EnterConfirmsLikeVerify) {
    ModalAnswerer answerer({[](CPinCodeDlg& d) {
        Type(d, 1196, "5678");
        QTest::keyClick(Edit(d, 1196), Qt::Key_Return);
    }});
    modem::EnteredCodes codes;
    EXPECT_EQ(app::RunPinCodeDialog(nullptr, PinDialogMode::Pin, 3, codes),
              PinDialogResult::Entered);
    EXPECT_EQ(codes.first, "5678");
}

TEST_F(MainWindowTest, TheOpenPinDialogSitsInTheModalSlotAndCanBeCancelledFromAnyThread) {
    CCorbelDlg& window = MakeWindow();
    bool shownOverWindow = false;
    bool fellBack = false;
    ModalAnswerer answerer({[&](CPinCodeDlg& dialog) {
        shownOverWindow = dialog.parentWidget() == &window;
        Type(dialog, 1196, "1234");
        // The device-presence thread's way of cancelling it.
        std::thread([&] { window.CancelModalBox(); }).join();
        ExitLaterIfStillOpen(dialog, fellBack);
    }});
    modem::EnteredCodes codes;
    EXPECT_EQ(window.RunPinDialog(PinDialogMode::Pin, 3, codes), PinDialogResult::Cancelled);
    EXPECT_TRUE(shownOverWindow);
    EXPECT_FALSE(fellBack);
    EXPECT_TRUE(codes.first.empty());
    // With nothing open there is nothing to cancel.
    window.CancelModalBox();
    QApplication::processEvents();
}

// ---- the PIN flow with the simulated modem ----

class PinFlowTest : public SimulatorWindowTest {
  protected:
    static bool SettingsButtonEnabled(CCorbelDlg& window) {
        return Control<QWidget>(window, app::ctl::kSettings)->isEnabled();
    }
    uint64_t Resets() const { return simulator_->Counters().requestLog.CountOf(0xCF, 0x0011); }
    void SetCard(const char* name, const char* value) {
        std::string error;
        ASSERT_TRUE(simulator_->State().Set(name, value, error)) << error;
    }
    // A running modem whose PIN then got blocked (as a settings page would
    // leave it), with `pukAttempts` unblock attempts left.
    void BlockThePinOfAReadyModem(CCorbelDlg& window, const char* pukAttempts) {
        window.show();
        ASSERT_TRUE(WaitFor([&] { return SettingsButtonEnabled(window); }));
        SetCard("usim.pin_enabled", "1");
        SetCard("usim.pin_attempts", "0");
        SetCard("usim.puk_attempts", pukAttempts);
    }
    void ExpectNoCodeInSettingsFile(std::initializer_list<const char*> codes) {
        const std::string text =
            platform::ReadWholeFile(platform::CurrentMachineRoot().WindowsDir() / "HSDPA.INI").value_or("");
        EXPECT_FALSE(text.empty());
        for (const char* code : codes)
            EXPECT_EQ(text.find(code), std::string::npos) << code << " in\n" << text;
    }
};

TEST_F(PinFlowTest, AWrongPinIsToldWithTheAttemptsLeftAndTheRightOneReadiesTheModem) {
    UsePreset("pin");
    RunWindow([&](CCorbelDlg& window) {
        std::vector<modem::ModalMarker> markers;
        ModalAnswerer answerer({EnterPin(kWrongPin), EnterPin(kRightPin)});
        answerer.onDialog = [&](CPinCodeDlg&) {
            markers.push_back(window.Session().State().modalMarker.load());
        };
        window.show();
        ASSERT_TRUE(WaitFor([&] { return SettingsButtonEnabled(window); }));

        EXPECT_EQ(answerer.Titles(), QStringList({"PIN : (3)", "PIN : (2)"}));
        ASSERT_EQ(answerer.Boxes().size(), 2);
        EXPECT_TRUE(answerer.Boxes()[0].contains("2/3")) << answerer.Boxes()[0].toStdString();
        EXPECT_EQ(answerer.Boxes()[1], QString::fromUtf8(modem::simtext::kPinAccepted));
        EXPECT_EQ(markers, std::vector<modem::ModalMarker>(2, modem::ModalMarker::PinDialog));
        EXPECT_EQ(window.Session().State().modalMarker.load(), modem::ModalMarker::None);
        EXPECT_EQ(simulator_->State().Get("usim.pin_verified"), "1");
        ExpectNoCodeInSettingsFile({kWrongPin, kRightPin});
    });
}

TEST_F(PinFlowTest, ABlockedPinAtStartUpIsUnblockedAndTheModemReset) {
    UsePreset("pin-blocked");
    RunWindow([&](CCorbelDlg& window) {
        ModalAnswerer answerer({EnterUnblock(kPuk, kNewPin)});
        window.show();
        ASSERT_TRUE(WaitFor([&] { return Resets() == 1; }));
        EXPECT_EQ(answerer.Titles(), QStringList{"Unblock 값 : (10)"});
        EXPECT_EQ(answerer.Boxes(),
                  QStringList{QString::fromUtf8(modem::simtext::kUnblockDoneRestart)});
        EXPECT_EQ(simulator_->State().Get("usim.pin"), kNewPin);
        ExpectNoCodeInSettingsFile({kPuk, kNewPin});
    });
}

TEST_F(PinFlowTest, AfterTheUnblockTheResetModemIsTakenBackWithoutARestart) {
    UsePreset("pin-blocked");
    RunWindow([&](CCorbelDlg& window) {
        // The unblock code, then the new PIN when the modem is back.
        ModalAnswerer answerer({EnterUnblock(kPuk, kNewPin), EnterPin(kNewPin)});
        window.show();
        ASSERT_TRUE(WaitFor([&] { return Resets() == 1; }));
        // The presence watch saw it go and come back, and started the worker.
        ASSERT_TRUE(WaitFor([&] { return SettingsButtonEnabled(window); }));
        EXPECT_EQ(answerer.Titles(), QStringList({"Unblock 값 : (10)", "PIN : (3)"}));
        EXPECT_EQ(window.Session().State().presenceState.load(), 1);
        EXPECT_EQ(simulator_->State().Get("usim.pin_verified"), "1");
    });
}

TEST_F(PinFlowTest, TheUnblockLoopAsksAgainAfterAWrongCodeUntilTheModemIsReset) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        BlockThePinOfAReadyModem(window, "10");
        ModalAnswerer answerer({EnterUnblock(kWrongPuk, kNewPin), EnterUnblock(kPuk, kNewPin)});
        // Posted by the settings window.
        window.OnWindowMessage(app::kMsgPukDialog, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return Resets() == 1; }));

        EXPECT_EQ(answerer.Titles(), QStringList({"Unblock 값 : (10)", "Unblock 값 : (9)"}));
        ASSERT_EQ(answerer.Boxes().size(), 2);
        EXPECT_TRUE(answerer.Boxes()[0].contains("9/10")) << answerer.Boxes()[0].toStdString();
        EXPECT_EQ(answerer.Boxes()[1], QString::fromUtf8(modem::simtext::kUnblockDoneRestart));
        EXPECT_EQ(simulator_->State().Get("usim.pin"), kNewPin);
        EXPECT_EQ(window.Session().State().modalMarker.load(), modem::ModalMarker::None);
        ExpectNoCodeInSettingsFile({kWrongPuk, kPuk, kNewPin});
    });
}

TEST_F(PinFlowTest, TheUnblockLoopEndsByItselfWhenNoAttemptIsLeft) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        BlockThePinOfAReadyModem(window, "0");
        ModalAnswerer answerer({EnterUnblock(kPuk, kNewPin)});
        window.OnPukDlgShow();

        EXPECT_EQ(answerer.Titles(), QStringList{"Unblock 값 : (0)"});
        EXPECT_EQ(answerer.Boxes(),
                  QStringList{QString::fromUtf8(modem::simtext::kUnblockUnusable)});
        EXPECT_EQ(Resets(), 0u);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Session().Worker().WorkerRunning());
        // Nothing of the entry is left for a later command: only defaults.
        const modem::EnteredCodes left = window.Session().State().codes.Take(modem::CodeUse::Unblock);
        EXPECT_EQ(left.first, "7415");
        EXPECT_EQ(left.second, "");
    });
}

TEST_F(PinFlowTest, LeavingTheUnblockLoopEndsTheProgram) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        BlockThePinOfAReadyModem(window, "10");
        ModalAnswerer answerer({[](CPinCodeDlg& d) { Click(d, CPinCodeDlg::kExitButton); }});
        window.OnPukDlgShow();
        EXPECT_EQ(answerer.Titles().size(), 1);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.Session().Worker().WorkerRunning());
    });
}

// The device-presence thread cancels the start-up's PIN dialog when the
// modem goes: the refusal stops the worker and ends the program.
TEST_F(PinFlowTest, CancellingTheStartUpPinDialogThroughTheSlotEndsTheProgram) {
    UsePreset("pin");
    RunWindow([&](CCorbelDlg& window) {
        modem::ModalMarker whileOpen = modem::ModalMarker::None;
        bool fellBack = false;
        ModalAnswerer answerer({[&](CPinCodeDlg& dialog) {
            whileOpen = window.Session().State().modalMarker.load();
            std::thread([&] { window.CancelModalBox(); }).join();
            ExitLaterIfStillOpen(dialog, fellBack);
        }});
        window.show();
        ASSERT_TRUE(WaitFor([&] { return !window.isVisible(); }));
        EXPECT_FALSE(fellBack);
        EXPECT_EQ(whileOpen, modem::ModalMarker::PinDialog);
        EXPECT_EQ(window.Session().State().modalMarker.load(), modem::ModalMarker::None);
        EXPECT_FALSE(window.Session().Worker().WorkerRunning());
    });
}

// Exit chosen (from the tray menu) while the worker waits on the PIN dialog:
// the dialog closes first, then the program ends with the worker stopped.
TEST_F(PinFlowTest, ExitWhileTheWorkersPinDialogIsOpenEndsTheProgram) {
    UsePreset("pin");
    RunWindow([&](CCorbelDlg& window) {
        bool fellBack = false;
        ModalAnswerer answerer({[&](CPinCodeDlg& dialog) {
            window.ExitSequence();
            ExitLaterIfStillOpen(dialog, fellBack);
        }});
        window.show();
        ASSERT_TRUE(WaitFor([&] { return !window.isVisible(); }));
        EXPECT_FALSE(fellBack);
        EXPECT_FALSE(window.Session().Worker().WorkerRunning());
    });
}

}  // namespace
}  // namespace mwtest
