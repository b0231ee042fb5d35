// The dial-up thread with the dial service on the simulated modem's
// dial-up line: connect, follow and disconnect with the traffic files, a
// refused account, a call the modem drops, a line that carries nothing, and
// a connection dialled by zanto-dial (another process) taken over and hung
// up by the disconnect button.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialup/dial_up_thread.h"
#include "dialup/traffic_folder.h"
#include "modem/modem_fakes.h"
#include "modem_simulator.h"
#include "ras/dial_engine.h"
#include "ras/ras_errors.h"
#include "support/dial_program.h"
#include "support/log_capture.h"
#include "support/simulated_modem.h"

namespace {

using dialup::ConnectOutcome;
using dialup::DisconnectOutcome;

// The entry name the thread is configured with; the external dial program gets the same name, so
// both work on one phonebook entry.
constexpr const char* kEntry = "Ondrel NetWork";
// The limit in milliseconds for every wait and for the child dial program. A wait that runs past
// it returns false, so the ASSERT fails instead of hanging.
constexpr int kLimitMs = 20000;

// Polls done every 5 ms until it holds or kLimitMs has passed, and returns false on timeout.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Binds the shared helper to the built dial program and the same time limit.
class DialProgram : public testsupport::DialProgram {
  public:
    explicit DialProgram(std::vector<std::string> args)
        : testsupport::DialProgram(ZANTO_DIAL_PROGRAM, std::move(args), kLimitMs) {}
};

// Shortened timeouts, so a failing exchange with the simulated modem ends within seconds.
ras::DialServiceOptions QuickOptions() {
    ras::DialServiceOptions options;
    options.timeouts.commandMs = 2000;
    options.timeouts.connectMs = 3000;
    options.timeouts.authMs = 3000;
    options.timeouts.hangUpMs = 2000;
    options.timeouts.escapeGuardMs = 200;
    return options;
}

class DialUpSimTest : public ::testing::Test {
  protected:
    // The simulated modem must run before the dial service is opened on its root. The modem state
    // is made ready for a connect (USIM present, own numbers, service status 2, looking) before
    // the thread is built. The clock lambda returns folder_.now, so every record carries a known
    // time.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modem_.Start(error)) << error;
        service_ = ras::OpenDialService(modem_.Root().Root(), ras::PppBackend::LineStandIn,
                                        QuickOptions());
        state_.usimPresent.store(true);
        state_.ownNumberCount.store(3);
        state_.lastSrvStatus.store(2);
        state_.rasState.store(dialup::kRasLooking);
        thread_ = std::make_unique<dialup::DialUpThread>(dialup::DialUpEnvironment{
            view_, state_, service_.get(), {20, 10, 5000, 2000}, [this] { return folder_.now; }});
        thread_->Configure({kEntry, "*98#", "user", "secret"}, folder_.Path());
    }
    // RasDestroy ends the thread and any live connection while the service still exists; the
    // service is released before the modem stops.
    void TearDown() override {
        if (thread_) thread_->RasDestroy();
        thread_.reset();
        service_.reset();
        modem_.Stop();
    }
    void Set(const std::string& key, const std::string& value) {
        std::string error;
        ASSERT_TRUE(modem_.Set(key, value, error)) << error;
    }
    int RasState() const { return state_.rasState.load(); }
    // Reads the simulator's own view of the line, independent of what the thread believes.
    bool Online() { return modem_.Simulator().DialUp().online; }
    // True while the phonebook holds kEntry: the thread creates it on connect and deletes it on
    // disconnect or failure.
    bool EntryExists() {
        ras::PhonebookEntry entry;
        return service_->GetEntry(kEntry, entry) == ras::kSuccess;
    }

    testsupport::LogCapture log_;
    testsupport::SimulatedModem modem_;
    dialuptest::TrafficFolder folder_;
    std::unique_ptr<ras::DialService> service_;
    modemtest::FakeView view_;
    modem::ModemState state_;
    std::unique_ptr<dialup::DialUpThread> thread_;
};

// While connected, the progress file appears and the line shows a time under ten seconds. On
// disconnect the progress file goes, and the total file holds one record with more than 20000
// bytes received.
TEST_F(DialUpSimTest, ConnectFollowAndDisconnectRecordTheLinesVolume) {
    Set("dialup.rate", "40000");
    ASSERT_TRUE(thread_->Start());
    ASSERT_EQ(thread_->OnConnectButton(), ConnectOutcome::Posted);
    EXPECT_TRUE(EntryExists());
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
    EXPECT_TRUE(Online());
    EXPECT_TRUE(view_.Saw("StatusText:\n\n연결되었습니다.\n잠시 기다려주세요."));

    // The volume grows tick by tick, and the progress file follows it.
    ASSERT_TRUE(WaitUntil([&] { return thread_->Counters().bytesReceived > 20000; }));
    ASSERT_TRUE(WaitUntil([&] { return folder_.Exists(dialup::kProgressFile); }));
    EXPECT_FALSE(view_.CallsStartingWith("DialUpLine:00:00:0").empty());
    EXPECT_FALSE(view_.CallsStartingWith("TrayTip:Zanto\n수신: ").empty());

    ASSERT_EQ(thread_->OnDisconnectButton(), DisconnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));
    EXPECT_FALSE(Online());
    EXPECT_FALSE(EntryExists());
    EXPECT_TRUE(service_->EnumConnections().empty());
    EXPECT_FALSE(folder_.Exists(dialup::kProgressFile));
    const std::vector<dialup::TrafficRecord> total =
        dialup::DecodeRecords(folder_.Bytes(dialup::kTotalFile));
    ASSERT_EQ(total.size(), 1u);
    EXPECT_GT(total[0].bytesReceived, 20000u);
    EXPECT_GT(total[0].bytesSent, 0u);  // the stand-in echoes what it reads
    // After a single connection, the month and last files are byte for byte the same as the total
    // file.
    EXPECT_EQ(folder_.Bytes(dialup::kMonthFile), folder_.Bytes(dialup::kTotalFile));
    EXPECT_EQ(folder_.Bytes(dialup::kLastFile), folder_.Bytes(dialup::kTotalFile));
    EXPECT_TRUE(view_.Boxes().empty());
}

// The simulator accepts only its configured account here. The box must begin with the
// authentication-failure text (rfind at 0 is a prefix test), the state returns to looking, the
// line drops and the entry is deleted.
TEST_F(DialUpSimTest, ARefusedAccountShowsItsTextAndTheModemLetsGo) {
    Set("dialup.any_account", "0");
    Set("dialup.user", "someone-else");
    Set("dialup.password", "other");
    ASSERT_TRUE(thread_->Start());
    ASSERT_EQ(thread_->OnConnectButton(), ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return !view_.Boxes().empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));
    std::string text;
    ras::GetErrorText(ras::kAuthenticationFailure, 0, text);
    EXPECT_EQ(view_.Boxes()[0].text.rfind(text, 0), 0u) << view_.Boxes()[0].text;
    EXPECT_EQ(view_.Boxes()[0].title, "Zanto");
    EXPECT_TRUE(WaitUntil([&] { return !Online(); }));
    EXPECT_FALSE(EntryExists());

    // The right account connects on the next press.
    Set("dialup.user", "user");
    Set("dialup.password", "secret");
    ASSERT_EQ(thread_->OnConnectButton(), ConnectOutcome::Posted);
    EXPECT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
}

// DropDialUpCall ends the call on the modem side only. The thread has to notice that the
// connection is gone from enumeration, then close it and log the close.
TEST_F(DialUpSimTest, ACallTheModemDropsIsClosedOnTheEleventhTickWithoutIt) {
    Set("dialup.rate", "20000");
    ASSERT_TRUE(thread_->Start());
    ASSERT_EQ(thread_->OnConnectButton(), ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
    ASSERT_TRUE(WaitUntil([&] { return thread_->Counters().bytesReceived > 0; }));
    const size_t linesBefore = view_.CallsStartingWith("DialUpLine:").size();
    ASSERT_TRUE(modem_.Simulator().DropDialUpCall());
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));
    EXPECT_GE(log_.Find("RAS Close or Ras End 0x05"), 0);
    // Closed as if the user had disconnected: the volume is counted.
    EXPECT_EQ(dialup::DecodeRecords(folder_.Bytes(dialup::kTotalFile)).size(), 1u);
    // GE, not GT: the line may or may not be redrawn after the drop.
    EXPECT_GE(view_.CallsStartingWith("DialUpLine:").size(), linesBefore);
    EXPECT_FALSE(EntryExists());
}

// With rate 0 no byte moves. The four files are written once connected, after Start's recovery has
// run, and must be byte-identical after the disconnect.
TEST_F(DialUpSimTest, ALineThatCarriesNothingLeavesTheTrafficFilesAlone) {
    Set("dialup.rate", "0");
    ASSERT_TRUE(thread_->Start());
    ASSERT_EQ(thread_->OnConnectButton(), ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
    // Any record will do; it only has to survive unchanged.
    const std::string earlier = dialup::EncodeRecord(dialup::MakeRecord({5, 6, 7}, 100));
    for (const char* file :
         {dialup::kTotalFile, dialup::kMonthFile, dialup::kLastFile, dialup::kProgressFile})
        folder_.Write(file, earlier);
    // Waiting for the one-second line shows that the thread is following the connection before the
    // button is pressed.
    ASSERT_TRUE(WaitUntil([&] { return view_.Saw("DialUpLine:00:00:01  0byte"); }));
    ASSERT_EQ(thread_->OnDisconnectButton(), DisconnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));
    for (const char* file :
         {dialup::kTotalFile, dialup::kMonthFile, dialup::kLastFile, dialup::kProgressFile})
        EXPECT_EQ(folder_.Bytes(file), earlier) << file;
}

// The external program dials first with --create. The thread, started afterwards, takes over the
// live connection without a second call. The disconnect button hangs it up, and the program
// reports this and exits with 0.
TEST_F(DialUpSimTest, AConnectionOfZantoDialIsTakenOverAndHungUpByDisconnect) {
    Set("dialup.rate", "20000");
    DialProgram dialer({"--root", modem_.Root().Path().string(), "--backend", "standin", "dial",
                        kEntry, "--create"});
    // The thread starts only after the child prints its handle, so the connection exists when the
    // thread first looks.
    ASSERT_TRUE(dialer.WaitForOutput("connected handle")) << dialer.Output();

    ASSERT_TRUE(thread_->Start());
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
    EXPECT_GE(log_.Find("extern connecting"), 0);
    EXPECT_EQ(modem_.Simulator().DialUp().calls, 1u);  // taken over, not dialled again
    ASSERT_TRUE(WaitUntil([&] { return thread_->Counters().bytesReceived > 0; }));

    ASSERT_EQ(thread_->OnDisconnectButton(), DisconnectOutcome::Posted);
    EXPECT_EQ(dialer.Wait(), 0);
    EXPECT_NE(dialer.Output().find("hung up by another program"), std::string::npos)
        << dialer.Output();
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));
    EXPECT_FALSE(Online());
    EXPECT_TRUE(service_->EnumConnections().empty());
    EXPECT_EQ(modem_.Simulator().DialUp().calls, 1u);
}

}  // namespace
