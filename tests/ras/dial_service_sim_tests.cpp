// The dial service against the simulated modem: the line stand-in from the
// dial to the hang-up, every failure the modem and the account can give,
// the port lock, and connections seen and hung up across services and
// processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "modem_simulator.h"
#include "ras/dial_engine.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"
#include "ras/tty_port.h"
#include "support/simulated_modem.h"

namespace {

// The phonebook entry that SetUp creates and that every test dials; DialAndWait fills it into any
// request that names no entry.
constexpr const char* kEntry = "Ondrel NetWork";
// Upper bound for WaitFor and Progress::WaitForEnd. The QuickOptions timeouts add up to 8500 ms,
// which is below this limit.
constexpr int kWaitLimitMs = 15000;

// Waits until `condition` holds; false when it did not within the limit.
bool WaitFor(const std::function<bool()>& condition, int limitMs = kWaitLimitMs) {
    // The deadline is fixed once, before the first check. The condition is then polled every 20 ms
    // until it holds or the deadline has passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        // Time is checked only after the condition has failed, so a condition that already holds
        // returns true even with a limit of zero.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// What the notifier was told, in order.
class Progress {
  public:
    // The returned callback captures this, so the Progress must outlive every call the dial
    // service makes to it. Every call appends its state. A Progress records a single end and is
    // never reset, which is why each dial in the tests builds a new one.
    ras::DialNotifier Notifier() {
        return [this](uint32_t state, uint32_t error, uint32_t extended) {
            std::lock_guard lock(mutex_);
            states_.push_back(state);
            // A dial has ended either on a nonzero error in any state or on reaching kConnected.
            // Any other call only appends to states_.
            if (error || state == ras::kConnected) {
                finalState_ = state;
                finalError_ = error;
                extended_ = extended;
                done_ = true;
                changed_.notify_all();
            }
        };
    }
    // False when the dial did not end within the limit.
    bool WaitForEnd() {
        std::unique_lock lock(mutex_);
        // The predicate form copes with spurious wakeups and still returns true when the end
        // arrived just before the limit ran out.
        return changed_.wait_for(lock, std::chrono::milliseconds(kWaitLimitMs),
                                 [this] { return done_; });
    }
    // Returns a copy taken under the lock, so callers can compare it while the notifier may still
    // be appending from another thread.
    std::vector<uint32_t> States() {
        std::lock_guard lock(mutex_);
        return states_;
    }
    uint32_t FinalState() {
        std::lock_guard lock(mutex_);
        return finalState_;
    }
    uint32_t FinalError() {
        std::lock_guard lock(mutex_);
        return finalError_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint32_t> states_;
    uint32_t finalState_ = 0, finalError_ = 0, extended_ = 0;
    bool done_ = false;
};

// Shortened timeouts let failing dials end quickly. The hang-up method can be chosen, and SetUp
// uses the DtrDrop default.
ras::DialServiceOptions QuickOptions(ras::HangUpMethod hangUp = ras::HangUpMethod::DtrDrop) {
    ras::DialServiceOptions options;
    options.timeouts.commandMs = 2000;
    options.timeouts.connectMs = 1500;  // the simulator answers at once, or never
    options.timeouts.authMs = 3000;
    options.timeouts.hangUpMs = 2000;
    options.timeouts.escapeGuardMs = 200;
    options.hangUp = hangUp;
    return options;
}

class DialServiceSimTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so every test starts with a fresh simulated modem,
    // dial service and entry. The modem is started first because the service is opened on its root
    // and the entry names its device.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modem_.Start(error)) << error;
        // The LineStandIn backend is used here, so the tests drive the dial engine against the
        // simulator without any pppd.
        service_ = ras::OpenDialService(modem_.Root().Root(), ras::PppBackend::LineStandIn,
                                        QuickOptions());
        ras::PhonebookEntry entry;
        entry.name = kEntry;
        entry.deviceType = "modem";
        entry.deviceName = zsim::kDialUpDeviceName;
        entry.phoneNumber = "*98#";
        entry.netProtocols = 4;
        entry.framingProtocol = 1;
        entry.options = 0x318;
        ASSERT_EQ(service_->CreateEntry(entry), ras::kSuccess);
    }
    // The service is destroyed before the simulator stops, so it is torn down while the device it
    // opened still exists.
    void TearDown() override {
        service_.reset();
        modem_.Stop();
    }

    // An ASSERT failure here returns only from this helper; the calling test goes on, with the
    // failure recorded.
    void Set(const std::string& key, const std::string& value) {
        std::string error;
        ASSERT_TRUE(modem_.Set(key, value, error)) << error;
    }

    // Dials the entry and waits for the dial to end; the handle stays open.
    uint32_t DialAndWait(ras::DialService& service, Progress& progress,
                         ras::ConnectionHandle& handle, ras::DialRequest request = {}) {
        // An empty entry name is replaced by kEntry, so callers pass a request only for an account
        // or other fields.
        if (request.entryName.empty()) request.entryName = kEntry;
        const uint32_t started = service.Dial(request, progress.Notifier(), handle);
        // A refusal from Dial itself is returned at once, without waiting, since such a dial may
        // never reach the notifier.
        if (started != ras::kSuccess) return started;
        EXPECT_TRUE(progress.WaitForEnd());
        // If the wait timed out, finalError_ is still 0, which reads as success. The failed EXPECT
        // above is what marks that case.
        return progress.FinalError();
    }

    std::filesystem::path ModemTty() {
        // Dereferences the optional path without checking, so this is called only while the modem
        // is plugged.
        return *modem_.Simulator().TtyPath(zsim::UsbInterface::Modem);
    }

    testsupport::SimulatedModem modem_;
    std::unique_ptr<ras::DialService> service_;
};

TEST_F(DialServiceSimTest, ConnectsThroughEveryStateAndCountsRealBytes) {
    // Sets the simulator's line rate before the dial so that data flows once connected.
    Set("dialup.rate", "20000");
    Progress progress;
    ras::ConnectionHandle handle = 0;
    ASSERT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
    // Compared as a whole, so a missing, extra or reordered notification fails the test.
    EXPECT_EQ(progress.States(),
              (std::vector<uint32_t>{ras::kOpenPort, ras::kPortOpened, ras::kConnectDevice,
                                     ras::kDeviceConnected, ras::kAllDevicesConnected,
                                     ras::kAuthenticate, ras::kAuthProject, ras::kConnected}));
    ras::ConnectionStatus status;
    ASSERT_EQ(service_->GetConnectStatus(handle, status), ras::kSuccess);
    EXPECT_EQ(status.state, ras::kConnected);
    EXPECT_EQ(status.deviceName, zsim::kDialUpDeviceName);

    // The counters grow with what the line carries, both ways.
    ras::ConnectionStatistics first, later;
    // First any received bytes, then more than 1000 beyond that amount together with some sent,
    // which shows the counters keep growing instead of holding a fixed value.
    ASSERT_TRUE(WaitFor([&] {
        return service_->GetConnectionStatistics(handle, first) == ras::kSuccess &&
               first.bytesReceived > 0;
    }));
    ASSERT_TRUE(WaitFor([&] {
        return service_->GetConnectionStatistics(handle, later) == ras::kSuccess &&
               later.bytesReceived > first.bytesReceived + 1000 && later.bytesSent > 0;
    }));
    EXPECT_GE(later.durationMs, first.durationMs);
    // Waits until the simulator has taken in data, which shows that the bytes sent really reached
    // the line.
    EXPECT_TRUE(WaitFor([&] { return modem_.Simulator().DialUp().dataReceived > 0; }));
    const zsim::DialUpCounters line = modem_.Simulator().DialUp();
    // The service cannot have counted more bytes received than the simulator streamed.
    EXPECT_LE(later.bytesReceived, line.streamed);

    // Cleared counters start again from zero.
    ASSERT_EQ(service_->ClearConnectionStatistics(handle), ras::kSuccess);
    ras::ConnectionStatistics cleared;
    ASSERT_EQ(service_->GetConnectionStatistics(handle, cleared), ras::kSuccess);
    // Checked as smaller rather than zero, since the line keeps streaming between the clear and
    // this read.
    EXPECT_LT(cleared.bytesReceived, later.bytesReceived);

    // Other processes see it.
    const std::vector<ras::ActiveConnection> all = service_->EnumConnections();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].handle, handle);
    EXPECT_EQ(all[0].ownerPid, ::getpid());
    EXPECT_EQ(all[0].entryName, kEntry);
    EXPECT_EQ(all[0].state, ras::kConnected);

    ASSERT_EQ(service_->HangUp(handle), ras::kSuccess);
    EXPECT_TRUE(service_->EnumConnections().empty());
    // After a successful hang-up the handle is gone. In the failure tests, by contrast, a failed
    // dial keeps its handle until HangUp.
    EXPECT_EQ(service_->GetConnectStatus(handle, status), ras::kInvalidHandle);
}

TEST_F(DialServiceSimTest, ModemFailuresEndTheDialWithTheirErrors) {
    struct Case {
        const char* outcome;
        uint32_t error;
    };
    // Each simulator outcome paired with the dial error it must produce; both no-answer and
    // no-reply map to kNoAnswer.
    const Case cases[] = {
        {"busy", ras::kLineBusy},          {"no-answer", ras::kNoAnswer},
        {"no-dialtone", ras::kNoDialtone}, {"no-carrier", ras::kNoCarrier},
        {"error", ras::kHardwareFailure},  {"no-reply", ras::kNoAnswer},
    };
    for (const Case& c : cases) {
        // The setting stays in force until set again, which is why the loop ends by restoring the
        // connect outcome.
        Set("dialup.outcome", c.outcome);
        Progress progress;
        ras::ConnectionHandle handle = 0;
        EXPECT_EQ(DialAndWait(*service_, progress, handle), c.error) << c.outcome;
        // Every modem failure ends the dial while it is still in the kConnectDevice state.
        EXPECT_EQ(progress.FinalState(), ras::kConnectDevice) << c.outcome;
        ras::ConnectionStatus status;
        // A failed dial still leaves a valid handle that carries the error. It is not listed as an
        // active connection, and HangUp must still be called to release it.
        ASSERT_EQ(service_->GetConnectStatus(handle, status), ras::kSuccess);
        EXPECT_EQ(status.error, c.error) << c.outcome;
        EXPECT_TRUE(service_->EnumConnections().empty()) << c.outcome;
        EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
    }
    // The port was given back each time: the next dial connects.
    Set("dialup.outcome", "connect");
    Progress progress;
    ras::ConnectionHandle handle = 0;
    EXPECT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
    EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
}

TEST_F(DialServiceSimTest, OnlyTheAcceptedAccountGetsThrough) {
    // With any-account off, the simulator accepts only the user and password set next.
    Set("dialup.any_account", "0");
    Set("dialup.user", "ondrel");
    Set("dialup.password", "s3cret pw");
    struct Case {
        std::string user, password;
        uint32_t error;
    };
    const Case cases[] = {
        {"ondrel", "wrong", ras::kAuthenticationFailure},
        {"other", "s3cret pw", ras::kAuthenticationFailure},
        {"ondrel", "s3cret pw", ras::kSuccess},
    };
    for (const Case& c : cases) {
        Progress progress;
        ras::ConnectionHandle handle = 0;
        ras::DialRequest request;
        request.userName = c.user;
        request.password = c.password;
        EXPECT_EQ(DialAndWait(*service_, progress, handle, request), c.error) << c.user;
        // A nonzero expected error marks a failure case; those must end in the kAuthenticate
        // state.
        if (c.error) {
            EXPECT_EQ(progress.FinalState(), ras::kAuthenticate);
        }
        // HangUp is needed and succeeds after both failed and successful dials, so the port is
        // free for the next case.
        EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
    }
    // Without an account in the request the stored one is used.
    ASSERT_EQ(service_->SetDialParams({kEntry, "ondrel", "s3cret pw"}), ras::kSuccess);
    Progress progress;
    ras::ConnectionHandle handle = 0;
    EXPECT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
    EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
}

TEST_F(DialServiceSimTest, RefusalsBeforeTheDial) {
    Progress progress;
    // Starts nonzero to show that a refused Dial writes 0 to the handle.
    ras::ConnectionHandle handle = 7;
    ras::DialRequest missing;
    missing.entryName = "No Such Entry";
    EXPECT_EQ(service_->Dial(missing, progress.Notifier(), handle), ras::kCannotFindEntry);
    EXPECT_EQ(handle, 0u);

    ras::DialRequest smuggled;
    smuggled.entryName = kEntry;
    smuggled.phoneNumber = "*98#;H";
    // The phone number in the request is checked before any port is opened and is refused with
    // kInvalidParameter.
    EXPECT_EQ(service_->Dial(smuggled, progress.Notifier(), handle), ras::kInvalidParameter);

    // Someone else holds the port.
    {
        // This port is held only for the inner scope; once it closes, the only obstacle left for
        // the next dial is the unplugged modem.
        ras::TtyPort other;
        ASSERT_EQ(other.Open(ModemTty()), ras::PortOpen::Opened);
        ras::DialRequest request;
        request.entryName = kEntry;
        EXPECT_EQ(service_->Dial(request, progress.Notifier(), handle), ras::kPortNotAvailable);
    }
    // The modem is gone.
    modem_.Simulator().Unplug();
    ras::DialRequest request;
    request.entryName = kEntry;
    EXPECT_EQ(service_->Dial(request, progress.Notifier(), handle), ras::kDeviceDoesNotExist);
    // None of the four refusals reached the notifier, so the shared Progress holds no states.
    EXPECT_TRUE(progress.States().empty());
}

TEST_F(DialServiceSimTest, ASecondDialOfTheSameModemFindsThePortBusy) {
    Progress progress;
    ras::ConnectionHandle handle = 0;
    ASSERT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
    // A second service on the same root, in the same process, must find the port taken by the
    // first service's live connection.
    auto second =
        ras::OpenDialService(modem_.Root().Root(), ras::PppBackend::LineStandIn, QuickOptions());
    Progress secondProgress;
    ras::ConnectionHandle secondHandle = 0;
    ras::DialRequest request;
    request.entryName = kEntry;
    EXPECT_EQ(second->Dial(request, secondProgress.Notifier(), secondHandle),
              ras::kPortNotAvailable);
    EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
}

TEST_F(DialServiceSimTest, HangUpByDtrOrByEscapeEndsTheCall) {
    struct Case {
        ras::HangUpMethod method;
        // A pointer to a member picks which simulator counter the case expects to grow by exactly
        // one.
        uint32_t zsim::DialUpCounters::*counter;
    };
    const Case cases[] = {
        {ras::HangUpMethod::DtrDrop, &zsim::DialUpCounters::hangUpsByDtr},
        {ras::HangUpMethod::EscapeSequence, &zsim::DialUpCounters::hangUpsByCommand},
    };
    for (const Case& c : cases) {
        // Each case opens its own service with the hang-up method under test; the fixture's
        // service stays idle.
        auto service = ras::OpenDialService(modem_.Root().Root(), ras::PppBackend::LineStandIn,
                                            QuickOptions(c.method));
        // Read before the dial so the check below is relative to it.
        const uint32_t before = modem_.Simulator().DialUp().*c.counter;
        Progress progress;
        ras::ConnectionHandle handle = 0;
        ASSERT_EQ(DialAndWait(*service, progress, handle), ras::kSuccess);
        // Waits for the simulator to report the call online, so the hang-up acts on a live call.
        ASSERT_TRUE(WaitFor([&] { return modem_.Simulator().DialUp().online; }));
        ASSERT_EQ(service->HangUp(handle), ras::kSuccess);
        EXPECT_TRUE(service->EnumConnections().empty());
        // The modem sees a DTR drop on its next look at the line.
        zsim::DialUpCounters line;
        EXPECT_TRUE(WaitFor([&] {
            line = modem_.Simulator().DialUp();
            // line is kept outside the lambda so that the failure message prints the last snapshot
            // seen.
            return !line.online && line.*c.counter == before + 1;
        })) << "online "
            << line.online << ", hang-ups " << line.*c.counter;
    }
}

TEST_F(DialServiceSimTest, ALineThatDropsLeavesADisconnectedHandle) {
    struct Case {
        const char* how;
        // Generic lambdas taking auto& are stored as functions of a ModemSimulator; the unplug
        // case plugs the modem back in so the redial can succeed.
        std::function<void(zsim::ModemSimulator&)> drop;
    };
    const Case cases[] = {
        {"the network drops the call", [](auto& sim) { EXPECT_TRUE(sim.DropDialUpCall()); }},
        {"the modem is unplugged and plugged again",
         [](auto& sim) {
             EXPECT_TRUE(sim.Unplug());
             EXPECT_TRUE(sim.Plug());
         }},
    };
    for (const Case& c : cases) {
        // Labels every failure in this iteration with the case description.
        SCOPED_TRACE(c.how);
        Progress progress;
        ras::ConnectionHandle handle = 0;
        ASSERT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
        ASSERT_TRUE(WaitFor([&] { return modem_.Simulator().DialUp().online; }));
        c.drop(modem_.Simulator());
        ras::ConnectionStatus status;
        EXPECT_TRUE(WaitFor([&] {
            return service_->GetConnectStatus(handle, status) == ras::kSuccess &&
                   status.state == ras::kDisconnectedState;
        }));
        // A dropped line ends in kDisconnectedState with kPortDisconnected, unlike a hang-up from
        // another service, which leaves kSuccess.
        EXPECT_EQ(status.error, ras::kPortDisconnected);
        EXPECT_TRUE(service_->EnumConnections().empty());
        // The dropped handle still has to be hung up before the same handle variable is reused for
        // the redial.
        EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
        // The port is free for the next call.
        Progress again;
        EXPECT_EQ(DialAndWait(*service_, again, handle), ras::kSuccess);
        EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
    }
}

TEST_F(DialServiceSimTest, AnotherServiceSeesTheConnectionAndHangsItUp) {
    Progress progress;
    ras::ConnectionHandle handle = 0;
    ASSERT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
    // Opened after the dial; it finds the connection through what the services share under the
    // machine root, not through the fixture's object.
    auto other =
        ras::OpenDialService(modem_.Root().Root(), ras::PppBackend::LineStandIn, QuickOptions());
    ASSERT_EQ(other->EnumConnections().size(), 1u);
    ras::ConnectionStatus status;
    ASSERT_EQ(other->GetConnectStatus(handle, status), ras::kSuccess);
    EXPECT_EQ(status.state, ras::kConnected);
    // Statistics of another's connection come from what its owner publishes.
    ras::ConnectionStatistics statistics;
    EXPECT_TRUE(WaitFor([&] {
        return other->GetConnectionStatistics(handle, statistics) == ras::kSuccess &&
               statistics.bytesReceived > 0;
    }));

    // Its counters are cleared by the owner on request.
    ras::ConnectionStatistics before;
    ASSERT_EQ(service_->GetConnectionStatistics(handle, before), ras::kSuccess);
    ASSERT_EQ(other->ClearConnectionStatistics(handle), ras::kSuccess);
    ras::ConnectionStatistics after;
    // Polled because the clear is carried out by the owning service and may show up later.
    EXPECT_TRUE(WaitFor([&] {
        return service_->GetConnectionStatistics(handle, after) == ras::kSuccess &&
               after.bytesReceived < before.bytesReceived;
    }));

    ASSERT_EQ(other->HangUp(handle), ras::kSuccess);
    EXPECT_TRUE(WaitFor([&] { return !modem_.Simulator().DialUp().online; }));
    ASSERT_EQ(service_->GetConnectStatus(handle, status), ras::kSuccess);
    // The owner's handle outlives the hang-up by another service: it reads disconnected with no
    // error and still has to be hung up by its owner.
    EXPECT_EQ(status.state, ras::kDisconnectedState);
    EXPECT_EQ(status.error, ras::kSuccess);
    // For the service that hung it up, the handle is already invalid for both calls.
    EXPECT_EQ(other->HangUp(handle), ras::kInvalidHandle);
    EXPECT_EQ(other->ClearConnectionStatistics(handle), ras::kInvalidHandle);
    EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
}

TEST_F(DialServiceSimTest, AStandInDialLeavesNoSecretInThePhonebookOrOptionsFiles) {
    ASSERT_EQ(service_->SetDialParams({kEntry, "ondrel", "pw-never-in-clear"}), ras::kSuccess);
    Progress progress;
    ras::ConnectionHandle handle = 0;
    // Checked while connected, so any files written for the dial exist during the scan.
    ASSERT_EQ(DialAndWait(*service_, progress, handle), ras::kSuccess);
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(modem_.Root().Path() / "ras")) {
        // The credentials file is skipped; its contents are not checked here.
        if (!file.is_regular_file() || file.path().filename() == "credentials") continue;
        std::FILE* f = std::fopen(file.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Only the first 4096 bytes of each file are searched; the string is shrunk to the count
        // actually read.
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        EXPECT_EQ(text.find("pw-never-in-clear"), std::string::npos) << file.path();
    }
    EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
    // Deleting the entry takes its account along.
    EXPECT_EQ(service_->DeleteEntry(kEntry), ras::kSuccess);
    ras::DialParams params;
    EXPECT_EQ(service_->GetDialParams(kEntry, params), ras::kCannotFindEntry);
}

}  // namespace
