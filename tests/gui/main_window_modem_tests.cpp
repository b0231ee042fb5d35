// The main window with the simulated modem: the start-up up to a ready
// modem, the PIN request, a worker's box while the GUI thread stops the
// worker, the settings button's hand-over and the reconnect rule.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>

#include "fault_injector.h"
#include "gui/main_window_fixture.h"
#include "gui/settings/settings_dialog.h"
#include "modem/sim_texts.h"
#include "modem/work_ids.h"
#include "modem_simulator.h"
#include "ui/edit_ex.h"
#include "ui/hover_button.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
namespace ctl = app::ctl;
namespace timer = app::timer;

bool ButtonEnabled(CCorbelDlg& window, int id) {
    return Control<QWidget>(window, id)->isEnabled();
}

// Waits without handling the GUI thread's events, so that whatever the
// worker hands over stays queued.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_F(SimulatorWindowTest, StartsIdleAndOpensTheButtonsOnceTheModemIsReady) {
    UsePreset("ready");
    const auto outcome = RunWindow([&](CCorbelDlg& window) {
        window.show();
        // Before the worker has shown anything.
        EXPECT_TRUE(window.Session().Worker().WorkerRunning());
        for (int id : {ctl::kConnect, ctl::kDisconnect, ctl::kSettings, ctl::kNumberRegistration})
            EXPECT_FALSE(ButtonEnabled(window, id)) << id;
        EXPECT_TRUE(ButtonEnabled(window, ctl::kClose));
        EXPECT_TRUE(ButtonEnabled(window, ctl::kMinimise));
        EXPECT_FALSE(Control<QWidget>(window, ctl::kDisconnect)->isVisibleTo(&window));
        EXPECT_EQ(PictureBitmap(window, ctl::kSignal), 191);
        EXPECT_EQ(PictureBitmap(window, ctl::kNetworkMode), 275);
        EXPECT_EQ(PictureBitmap(window, ctl::kUsim), 229);
        for (int id : {ctl::kCall, ctl::kMessage, ctl::kCharge, ctl::kUsim, ctl::kConnectionIcon,
                       ctl::kNetworkIcon, ctl::kProgressBar, ctl::kHiddenEdit})
            EXPECT_FALSE(Control<QWidget>(window, id)->isVisibleTo(&window)) << id;
        SaveScreenshot(window, "main-window-idle");

        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }));
        EXPECT_TRUE(ButtonEnabled(window, ctl::kConnect));
        EXPECT_TRUE(window.TimerActive(timer::kClock));
        // The clock line follows within a tick or two.
        const QRegularExpression clock(R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2}$)");
        EXPECT_TRUE(WaitFor([&] { return clock.match(window.InfoLineText()).hasMatch(); }, 5000))
            << window.InfoLineText().toStdString();
        QTest::qWait(1000);
        SaveScreenshot(window, "main-window-ready");

        QTest::mouseClick(Control<QWidget>(window, ctl::kClose), Qt::LeftButton);
        EXPECT_FALSE(window.Session().Worker().WorkerRunning());
        EXPECT_EQ(window.Session().State().dmWork.load(), modem::DM_STOPPED);
    });
    EXPECT_EQ(outcome, app::StartupOutcome::Ran);
}

TEST_F(SimulatorWindowTest, ThePinEnteredInTheDialogUnlocksTheUsim) {
    UsePreset("pin");
    RunWindow([&](CCorbelDlg& window) {
        QString title;
        QString confirmation;
        bool lettersRefused = false;
        QStringList refusals;
        AnswerNextBox(nullptr, [&](QWidget* modal) {
            title = modal->windowTitle();
            auto* field = Control<zui::CEditEx>(*modal, 1196);
            ASSERT_NE(field, nullptr);
            // Each refused letter is told in a box of its own.
            QTimer refusalAnswerer;
            QObject::connect(&refusalAnswerer, &QTimer::timeout, [&refusals] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refusals << box->text();
                    box->accept();
                }
            });
            refusalAnswerer.start(20);
            QTest::keyClicks(field, "12ab34567890");
            refusalAnswerer.stop();
            lettersRefused = field->Text() == "12345678";
            field->SetText("1234");
            Control<QPushButton>(*modal, 1)->click();
            AnswerNextBox(&confirmation);
        });
        window.show();
        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }));
        EXPECT_EQ(title, "PIN : (3)");
        EXPECT_TRUE(lettersRefused);
        const QString refusal = QStringLiteral(
            "PIN 코드를 잘못 입력 하셨습니다.\n(PIN 코드는 0123456789*# 만 사용할 수 있습니다.)");
        EXPECT_EQ(refusals, QStringList({refusal, refusal}));
        EXPECT_EQ(confirmation, QString::fromUtf8(modem::simtext::kPinAccepted));
        EXPECT_TRUE(window.Session().State().usimPresent.load());
    });
}

// The worker waits for the GUI thread to answer its box while the GUI
// thread waits for the worker to stop: the stop serves the box.
TEST_F(SimulatorWindowTest, AWorkersBoxIsAnsweredWhileTheGuiThreadStopsTheWorker) {
    UsePreset("puk-blocked");
    RunWindow([&](CCorbelDlg& window) {
        window.InitDialog();
        ASSERT_TRUE(SpinUntil([&] { return window.EngineView().WaitingCallers() == 1; }));
        QString seen;
        AnswerNextBox(&seen);
        window.StopWorker();
        EXPECT_EQ(seen, QString::fromUtf8(modem::simtext::kPukBlocked));
        EXPECT_FALSE(window.Session().Worker().WorkerRunning());
        EXPECT_EQ(window.Session().State().dmWork.load(), modem::DM_STOPPED);
        EXPECT_EQ(window.EngineView().WaitingCallers(), 0);
    });
}

TEST_F(SimulatorWindowTest, TheSettingsButtonReadsTheCardThroughTheHandOver) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }));
        const uint64_t before = simulator_->Counters().requests.load();
        QTest::mouseClick(Control<QWidget>(window, ctl::kSettings), Qt::LeftButton);
        // The worker was parked for the card read and runs on afterwards.
        EXPECT_GT(simulator_->Counters().requests.load(), before);
        EXPECT_TRUE(window.Session().Worker().WorkerRunning());
        EXPECT_FALSE(modem::IsStoppedOrEnding(window.Session().State().dmWork.load()));
        EXPECT_TRUE(
            WaitFor([&] { return window.Session().State().dmWork.load() == modem::DM_STATUS; }, 5000));
        // The settings panel is open beside the window.
        EXPECT_EQ(window.PanelView(), app::Panel::Settings);
        ASSERT_NE(window.SettingsWindow(), nullptr);
        EXPECT_TRUE(window.SettingsWindow()->isVisible());
    });
}

// Timer 105 after the worker gave up: the first failure restarts silently,
// the second restarts and asks for a modem reset, the third only asks.
TEST_F(SimulatorWindowTest, ReconnectTimerRestartsTwiceThenOnlyAdvises) {
    UsePreset("ready");
    const QString advice = QString::fromUtf8(
        "모뎀과의 통신에 \n알 수 없는 문제가 발생\n모뎀을 리셋 시켜주시기 바랍니다.");
    RunWindow([&](CCorbelDlg& window) {
        window.InitDialog();
        // A worker that runs needs no reconnecting.
        window.OnTimer(timer::kReconnect);
        EXPECT_EQ(window.Session().State().reconnectCount.load(), 0);
        EXPECT_TRUE(window.Session().Worker().WorkerRunning());
        struct Round {
            bool restarted;
            bool advised;
        };
        const Round rounds[] = {{true, false}, {true, true}, {false, true}};
        for (size_t i = 0; i < std::size(rounds); ++i) {
            SCOPED_TRACE(i);
            window.StopWorker();
            window.OnTimer(timer::kReconnect);
            EXPECT_EQ(window.Session().State().reconnectCount.load(), static_cast<int>(i) + 1);
            EXPECT_EQ(window.Session().Worker().WorkerRunning(), rounds[i].restarted);
            EXPECT_EQ(window.StatusTextShown() == advice, rounds[i].advised);
            if (!rounds[i].advised) {
                EXPECT_EQ(window.StatusTextShown(),
                          QString::fromUtf8("\n\n새로 연결 하는 중입니다."));
            }
            EXPECT_EQ(ButtonEnabled(window, ctl::kSettings), rounds[i].advised);
        }
    });
}

// The whole road: the modem stops answering, the worker ends on its
// errors, timer 105 restarts it and the modem is back in use.
TEST_F(SimulatorWindowTest, AModemThatStopsAnsweringIsReconnectedOnce) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }));
        simulator_->Faults().Arm(zsim::FaultKind::NoReply, zsim::Repeat::UntilCleared, 1, 0);
        ASSERT_TRUE(WaitFor([&] { return window.Session().State().reconnectCount.load() == 1; }, 60000));
        simulator_->Faults().Clear();
        EXPECT_TRUE(window.Session().Worker().WorkerRunning());
        EXPECT_TRUE(WaitFor([&] { return window.Session().State().dmWork.load() == modem::DM_STATUS; }));
        EXPECT_FALSE(window.StatusTextShown().contains("모뎀을 리셋 시켜"));
        EXPECT_EQ(window.Session().State().reconnectCount.load(), 1);
    });
}

}  // namespace
}  // namespace mwtest
