// Sleep and wake-up as logind announces them, on a private bus with a
// stand-in for logind: the delay inhibitor is taken at start, released once
// the suspend branch has run and taken again after the resume branch.
#include <cstdlib>

#include "logind_stand_in.h"
#include "presence/logind_watch.h"
#include "presence/power_events.h"
#include "presence_fixture.h"

namespace {

using namespace presencetest;

// DBUS_SYSTEM_BUS_ADDRESS for one test.
class SystemBusAddress {
  public:
    // Keeps any value already set so the destructor can restore it; the tests point the watch at a
    // bus through this variable, so it has to be set before the watch's Start.
    explicit SystemBusAddress(const std::string& address) {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) previous_ = old;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SystemBusAddress() {
        // An empty previous value, whether the variable was unset or set to an empty string, ends
        // with the variable unset.
        if (previous_.empty())
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        else
            setenv("DBUS_SYSTEM_BUS_ADDRESS", previous_.c_str(), 1);
    }

  private:
    std::string previous_;
};

class LogindWatchTest : public PresenceFixture {
  protected:
    void SetUp() override {
        PresenceFixture::SetUp();
        std::string reason;
        // Without a private bus every test of this fixture is skipped, not failed, and the skip
        // carries the reason Start gave.
        if (!bus.Start(reason)) GTEST_SKIP() << reason;
    }
    PrivateBus bus;
};

TEST_F(LogindWatchTest, TheInhibitorHoldsTheSleepUntilTheSuspendBranchHasRun) {
    LogindStandIn logind(bus.Address());
    ASSERT_TRUE(logind.Start());
    SystemBusAddress address(bus.Address());

    MakeSession();
    session->Start();
    presence::PresenceTimings timings = ShortTimings();
    presence::PowerEvents power(*session, window, presence, timings);
    std::atomic<int> suspends{0}, resumes{0};
    // What the sleep found when it ran: the inhibitor must still hold it.
    std::atomic<bool> heldDuringSuspend{false};
    // The suspend callback needs the watch it is handed to, so the pointer is filled in after
    // construction and before Start; a callback that ran earlier would find it null.
    presence::LogindWatch* watchPtr = nullptr;
    presence::LogindWatch watch(
        [&] {
            // Sampled inside the suspend branch: the inhibitor must still be held and none
            // released yet, which shows the sleep waits for this branch.
            heldDuringSuspend.store(watchPtr->InhibitorHeld() && logind.Released() == 0);
            power.OnSuspend();
            ++suspends;
        },
        [&] {
            power.OnResume();
            ++resumes;
        });
    watchPtr = &watch;
    ASSERT_TRUE(watch.Start());
    // Start takes exactly one inhibitor, for "sleep" in "delay" mode.
    ASSERT_EQ(logind.Inhibits().size(), 1u);
    EXPECT_EQ(logind.Inhibits()[0].what, "sleep");
    EXPECT_EQ(logind.Inhibits()[0].mode, "delay");
    EXPECT_TRUE(watch.InhibitorHeld());

    logind.EmitPrepareForSleep(true);
    ASSERT_TRUE(WaitUntil([&] { return suspends.load() == 1; }));
    EXPECT_TRUE(heldDuringSuspend.load());
    EXPECT_EQ(window.Count("ExitSequence"), 1);
    EXPECT_TRUE(session->Worker().IsDmWorkQueued(modem::DM_SET_POWER_OFF_STANDBY));
    // The release comes after the callback returns, so it is waited for, not checked at once.
    ASSERT_TRUE(WaitUntil([&] { return logind.Released() == 1; }));
    EXPECT_FALSE(watch.InhibitorHeld());

    // The worker is stopped as after a handled suspend that the program outlived; the resume must
    // start it again, leaving dmWork at DM_GET_ETC.
    session->Worker().StopDmWorker();
    logind.EmitPrepareForSleep(false);
    ASSERT_TRUE(WaitUntil([&] { return resumes.load() == 1; }));
    EXPECT_EQ(session->State().dmWork.load(), modem::DM_GET_ETC);
    EXPECT_TRUE(presence->Running());
    // The next sleep waits for us again.
    ASSERT_TRUE(WaitUntil([&] { return logind.Inhibits().size() == 2u; }));
    EXPECT_TRUE(WaitUntil([&] { return watch.InhibitorHeld(); }));

    watch.Stop();
    EXPECT_TRUE(WaitUntil([&] { return logind.Released() == 2; }));
}

TEST_F(LogindWatchTest, WithoutLogindOrWithoutABusThereIsNoPowerHandling) {
    for (const std::string& address :
         {bus.Address(), std::string("unix:path=/nonexistent/zanto-no-bus")}) {
        // The first address is a bus with no logind object on it, the second is no bus at all; in
        // both cases Start fails, no inhibitor is held and neither callback runs.
        SystemBusAddress use(address);
        bool called = false;
        presence::LogindWatch watch([&] { called = true; }, [&] { called = true; });
        EXPECT_FALSE(watch.Start()) << address;
        EXPECT_FALSE(watch.InhibitorHeld());
        watch.Stop();
        EXPECT_FALSE(called);
    }
}

}  // namespace
