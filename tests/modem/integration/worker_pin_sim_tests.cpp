// The PIN flow of the start-up against a PIN-protected USIM: right and wrong
// PINs, a PIN blocked by three wrong ones, the unblock with the PUK, the
// modem's reset and the start-up after it with the new PIN. The codes live
// in memory only: none of them reaches the settings file.
#include "modem/integration/worker_sim_fixture.h"

namespace integ {
namespace {

using modem::PinDialogResult;
using Answer = modemtest::FakeView::PinAnswer;

constexpr const char* kRightPin = "1234";  // the "pin" preset's
constexpr const char* kWrongPin = "9753";
constexpr const char* kPuk = "12345678";
constexpr const char* kNewPin = "8642";
constexpr const char* kPinAccepted = "PIN 코드가 정상적으로 처리되었습니다.";
constexpr const char* kUnblockDone = "Unblock이 정상적으로 처리되었습니다.\n모뎀을 새로 시작합니다";

std::vector<std::string> BoxTexts(const modemtest::FakeView& view) {
    std::vector<std::string> texts;
    for (const auto& box : view.Boxes()) texts.push_back(box.text);
    return texts;
}

class WorkerPinSimTest : public WorkerSimTest {
  protected:
    void ExpectNoCodeInSettingsFile() {
        const std::string text = SettingsFileText();
        EXPECT_FALSE(text.empty());  // the start-up did write its settings
        for (const char* code : {kRightPin, kWrongPin, kPuk, kNewPin})
            EXPECT_EQ(text.find(code), std::string::npos) << code << " in\n" << text;
    }
};

TEST_F(WorkerPinSimTest, TheRightPinCompletesTheStartUp) {
    StartSimulator("pin");
    view_.QueuePinAnswer({PinDialogResult::Entered, kRightPin, ""});
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());

    EXPECT_EQ(view_.CallsStartingWith("Pin:"), std::vector<std::string>{"Pin:2/3"});
    EXPECT_EQ(BoxTexts(view_), std::vector<std::string>{kPinAccepted});
    EXPECT_TRUE(view_.Saw("Enable:1000=1"));
    EXPECT_EQ(simulator_.State().Get("usim.pin_verified"), "1");
    ExpectNoCodeInSettingsFile();
}

TEST_F(WorkerPinSimTest, AWrongPinTellsTheAttemptsLeftAndAsksAgain) {
    StartSimulator("pin");
    view_.QueuePinAnswer({PinDialogResult::Entered, kWrongPin, ""});
    view_.QueuePinAnswer({PinDialogResult::Entered, kRightPin, ""});
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());

    EXPECT_EQ(view_.CallsStartingWith("Pin:"), (std::vector<std::string>{"Pin:2/3", "Pin:2/2"}));
    const std::vector<std::string> boxes = BoxTexts(view_);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("2/3"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], kPinAccepted);
    ExpectNoCodeInSettingsFile();
}

// Three wrong PINs block it; the PUK and a new PIN unblock it; the modem
// restarts. The worker parks behind the reset and sends nothing more, so no
// exchange fails and the fatal path is not taken: the device-presence thread
// (played here) ends the worker when the modem leaves the bus and starts a
// new one when it is back.
TEST_F(WorkerPinSimTest, ABlockedPinIsUnblockedAndTheRestartedModemTakesTheNewPin) {
    StartSimulator("pin", {{"modem.reset_replug_ms", "1500"}});
    for (int i = 0; i < 3; ++i) view_.QueuePinAnswer({PinDialogResult::Entered, kWrongPin, ""});
    view_.QueuePinAnswer({PinDialogResult::Entered, kNewPin, kPuk});
    view_.QueuePinAnswer({PinDialogResult::Entered, kNewPin, ""});
    ASSERT_TRUE(worker_.UserDmRestart());

    ASSERT_TRUE(WaitFor([&] { return view_.Saw(std::string("Box:") + kUnblockDone); }));
    // The modem leaves the bus: the port hangs up and the device list
    // empties. The hang-up is logged, so even a short absence is not missed.
    ASSERT_TRUE(WaitFor(
        [&] { return !simulator_.IsPlugged() || log_.Contains("Moniter Thread device lost"); }));
    PostDeviceGone();
    ASSERT_TRUE(WaitFor([&] { return !worker_.WorkerRunning(); }));
    EXPECT_EQ(state_.dmWork.load(), modem::DM_STOPPED);
    EXPECT_FALSE(link_.IsOpen());
    EXPECT_TRUE(log_.Contains("DM Thread Close (Device Null)  "));

    ASSERT_TRUE(WaitFor([&] { return simulator_.IsPlugged(); }));
    const size_t restartedAt = Requests().size();
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling(restartedAt));

    EXPECT_EQ(view_.CallsStartingWith("Pin:"),
              (std::vector<std::string>{"Pin:2/3", "Pin:2/2", "Pin:2/1", "Pin:4/10", "Pin:2/3"}));
    const std::vector<std::string> boxes = BoxTexts(view_);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_NE(boxes[0].find("2/3"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("1/3"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[2].find("PIN blocked"), std::string::npos) << boxes[2];
    EXPECT_EQ(boxes[3], kUnblockDone);
    EXPECT_EQ(boxes[4], kPinAccepted);
    EXPECT_EQ(CountOf(0xCF, 0x0011), 1u);  // one reset
    EXPECT_EQ(CallsStartingWith("StartTimer:105/"), 0);
    EXPECT_EQ(simulator_.State().Get("usim.pin"), kNewPin);
    EXPECT_EQ(simulator_.State().Get("usim.pin_verified"), "1");
    ExpectNoCodeInSettingsFile();
}

}  // namespace
}  // namespace integ
