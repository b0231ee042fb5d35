// The computer's sleep and wake-up through the engine's entry points: each
// is acted on once until the worker starts again.
#include "presence/power_events.h"
#include "presence_fixture.h"

namespace {

using namespace presencetest;
using presence::PowerOutcome;

class PowerEventsTest : public PresenceFixture {
  protected:
    void SetUp() override {
        PresenceFixture::SetUp();
        MakeSession();
        session->Start();
        timings.resumeSettleMs = 5200;  // on the fake clock
        power = std::make_unique<presence::PowerEvents>(*session, window, presence, timings);
    }

    presence::PresenceTimings timings = ShortTimings();
    std::unique_ptr<presence::PowerEvents> power;
};

TEST_F(PowerEventsTest, ASuspendPowersTheModemOffAndExitsOnceUntilTheWorkerStartsAgain) {
    EXPECT_EQ(power->OnSuspend(), PowerOutcome::Handled);
    EXPECT_EQ(window.Calls(), (std::vector<std::string>{"MinimiseToTray", "ExitSequence"}));
    EXPECT_TRUE(session->Worker().IsDmWorkQueued(modem::DM_SET_POWER_OFF_STANDBY));
    EXPECT_TRUE(Called("Cursor:1"));

    // The exit was refused (a busy window): a second query changes nothing.
    EXPECT_EQ(power->OnSuspend(), PowerOutcome::Ignored);
    EXPECT_EQ(window.Count("ExitSequence"), 1);

    // A started worker lets the next one through.
    session->Worker().UserDmRestart();
    EXPECT_EQ(power->OnSuspend(), PowerOutcome::Handled);
    EXPECT_EQ(window.Count("ExitSequence"), 2);
}

TEST_F(PowerEventsTest, AResumeRebuildsTheThreadsAndTheNextPairIsHandledAgain) {
    modem::ModemState& state = session->State();
    // The suspend before was handled but the program went on.
    ASSERT_EQ(power->OnSuspend(), PowerOutcome::Handled);
    session->Worker().StopDmWorker();
    window.minimised.store(true);
    const uint64_t before = clock.NowMs();

    EXPECT_EQ(power->OnResume(), PowerOutcome::Handled);
    EXPECT_GE(clock.NowMs() - before, 5200u);
    EXPECT_TRUE(presence->Running());
    EXPECT_EQ(Presence(), presence::kPresenceWatching);
    EXPECT_TRUE(session->DialUp().Running());
    EXPECT_EQ(state.rasState.load(), dialup::kRasLooking);
    EXPECT_EQ(state.dmWork.load(), modem::DM_GET_ETC);
    EXPECT_TRUE(Called("DialUpLine:"));
    EXPECT_TRUE(Called("Indicator:1086=129"));
    EXPECT_FALSE(window.minimised.load());
    EXPECT_EQ(window.Count("Repaint"), 1);
    // The worker's start cleared both marks.
    EXPECT_FALSE(state.suspendHandled.load());
    EXPECT_FALSE(state.resumeHandled.load());

    EXPECT_EQ(power->OnSuspend(), PowerOutcome::Handled);
    EXPECT_EQ(power->OnResume(), PowerOutcome::Handled);

    // The watch rebuilt by the resume still notices a pulled modem.
    SetCount(0);
    EXPECT_TRUE(WaitUntil([&] { return Presence() == presence::kPresenceRemoved; }));
}

TEST_F(PowerEventsTest, AResumeIsIgnoredWhileItsMarkIsSet) {
    session->State().resumeHandled.store(true);
    EXPECT_EQ(power->OnResume(), PowerOutcome::Ignored);
    EXPECT_TRUE(window.Calls().empty());
}

}  // namespace
