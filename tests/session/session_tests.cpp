// The modem session on fakes: what a run's start does, the order in which
// the threads start and stop, every way the session ends, and the restart
// rule of timer 105.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "modem/modem_fakes.h"
#include "session/modem_session.h"
#include "settings/settings_file.h"
#include "status/main_window_ids.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace {

using modemtest::FakeClock;
using modemtest::FakeView;
using modemtest::ScriptedLink;
using session::ModemSession;
using session::ReconnectOutcome;
using session::SessionSlot;

// Request bytes counted by the threaded tests. Stop sends this once when it ends a running worker
// while the call window is open, and sends none after the worker has ended itself.
const modemtest::Bytes kEndKey{0x20, 0x00, 0x51};

// A session thread that writes its start and stop into a shared journal,
// with the link's open and close counts at that moment.
class JournalThread : public session::SessionThread {
  public:
    // Holds references to the journal, mutex and link, so all three must outlive it. The fixture
    // declares them before session_, which is therefore destroyed first.
    JournalThread(std::string name, std::vector<std::string>& journal, std::mutex& mutex,
                  const ScriptedLink& link)
        : name_(std::move(name)), journal_(journal), mutex_(mutex), link_(link) {}
    void Start() override { Write("start"); }
    void Stop() override { Write("stop"); }

  private:
    // Takes the shared mutex so entries from different threads cannot interleave. Each entry
    // carries the link's open and close counts, which shows whether the port had been opened or
    // closed yet at that start or stop.
    void Write(const char* what) {
        std::lock_guard lock(mutex_);
        journal_.push_back(name_ + " " + what + " opened=" + std::to_string(link_.openCount) +
                           " closed=" + std::to_string(link_.closeCount));
    }
    std::string name_;
    std::vector<std::string>& journal_;
    std::mutex& mutex_;
    const ScriptedLink& link_;
};

class SessionTest : public ::testing::Test {
  protected:
    // Manual by default; ThreadedSessionTest passes Threaded. session_ is built from members
    // declared before it, so view_, boxes_, clock_, link_ and databasePath_ already exist at that
    // point.
    explicit SessionTest(modem::Threading threading = modem::Threading::Manual)
        : session_(session::SessionEnvironment{view_, boxes_, clock_, threading, databasePath_, 2,
                                               &link_}) {}

    // The delivered schema with a message and a contact of the PC and of
    // the USIM each.
    static std::string MakeDatabase(const std::filesystem::path& folder) {
        // Runs the whole schema file, given at build time, in one sqlite3_exec, which executes
        // every statement in the string.
        const std::string path = (folder / "HSDPA.mdb").string();
        std::ifstream schemaFile(ZANTO_SCHEMA_FILE);
        std::stringstream schema;
        schema << schemaFile.rdbuf();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr);
        // Row 1 of each table belongs to the PC and row 2 to the USIM. Going by the Prepare test,
        // storagetype 2 and pbgroup 1 are the USIM values that get deleted.
        sqlite3_exec(db,
                     "INSERT INTO quillon_sms (\"index\", storagetype) VALUES (1, 1), (2, 2);"
                     "INSERT INTO quillon_pbook (\"index\", pbgroup) VALUES (1, 0), (2, 1);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }
    // Returns the first column of the first row, or -1 when the query yields no row. It opens its
    // own connection on each call to read what the session has written.
    int Count(const char* sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(databasePath_.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        int count = -1;
        if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }
    // FakeView records each call as a "Name:arguments" string, and this looks for an exact match.
    bool Recorded(const std::string& call) const {
        const auto calls = view_.Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Counts exact byte matches among every request the link has received, so a request sent twice
    // counts as 2.
    size_t RequestsOf(const modemtest::Bytes& request) const {
        const auto requests = link_.Requests();
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), request));
    }

    testsupport::TempMachineRoot root_;
    // Initialised from root_, which is declared just above and so is built first.
    std::string databasePath_ = MakeDatabase(root_.Path());
    FakeView view_;
    testsupport::RecordingMessageBoxes boxes_;
    FakeClock clock_;
    ScriptedLink link_;
    // What attached threads write; outlives the session, which stops them.
    std::vector<std::string> journal_;
    std::mutex journalMutex_;
    // Declared last so it is destroyed first, stopping attached threads while the journal, link
    // and view still exist.
    ModemSession session_;
};

// Prepare resets run state whatever it was: the reconnect count goes to 0, the RAS state to Idle
// and DMWork to stopped. It reads the account and the manual network choice from settings, shows
// the not-ready indicators and deletes the USIM rows, all without opening the port.
TEST_F(SessionTest, PrepareReadsTheSettingsShowsANotReadyModemAndDropsTheUsimMirrors) {
    settings::Write(settings::kUserName, "someone");
    settings::Write(settings::kPassword, "secret");
    settings::Write(settings::kManualNetworkSelection, "1");
    session_.State().reconnectCount.store(2);
    session_.State().rasState.store(static_cast<int>(app::RasState::Connected));

    session_.Prepare();

    EXPECT_EQ(session_.Account().userName, "someone");
    EXPECT_EQ(session_.Account().password, "secret");
    EXPECT_EQ(session_.Account().entryName, "Ondrel NetWork");
    EXPECT_TRUE(session_.State().manualNetworkSelection.load());
    EXPECT_EQ(session_.State().reconnectCount.load(), 0);
    EXPECT_EQ(session_.State().rasState.load(), static_cast<int>(app::RasState::Idle));
    EXPECT_EQ(session_.State().dmWork.load(), modem::DM_STOPPED);
    EXPECT_TRUE(Recorded("Indicator:1080=153"));  // no network
    EXPECT_TRUE(Recorded("Indicator:1093=4"));
    EXPECT_TRUE(Recorded("Show:1088=0"));
    EXPECT_TRUE(Recorded("InfoLine:"));
    // The USIM's rows go, the PC's stay.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM quillon_sms WHERE storagetype = 2"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM quillon_sms"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM quillon_pbook WHERE pbgroup = 1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM quillon_pbook"), 1);
    // Nothing reached the diagnostic port yet.
    EXPECT_EQ(link_.openCount, 0);
}

// Start opens the link once and moves DMWork to DM_GET_ETC. The clock base shows 9 o'clock, the
// hour set on the fake clock, which proves Start recorded its local time.
TEST_F(SessionTest, StartOpensTheLinkAndBeginsTheStartUpOrder) {
    clock_.local.tm_hour = 9;
    session_.Prepare();
    ASSERT_TRUE(session_.Start());
    EXPECT_EQ(link_.openCount, 1);
    EXPECT_EQ(session_.State().dmWork.load(), modem::DM_GET_ETC);
    EXPECT_EQ(session_.State().driverServiceIndex.load(), 5);  // no modem in the registry
    const modem::ModemRecords records = session_.State().Records();
    EXPECT_TRUE(records.clockBaseSet);
    EXPECT_EQ(records.clockBase.tm_hour, 9);
}

// With a port that never opens, Start tries twice and reports failure. It waits exactly
// kWorkerRetryDelayMs on the fake clock between the two tries.
TEST_F(SessionTest, AWorkerThatCannotOpenThePortIsTriedOnceMoreAfter800Ms) {
    link_.openResult = false;
    session_.Prepare();
    const uint64_t before = clock_.NowMs();
    EXPECT_FALSE(session_.Start());
    EXPECT_EQ(link_.openCount, 2);
    EXPECT_EQ(clock_.NowMs() - before, session::kWorkerRetryDelayMs);
}

// Presence starts before dial-up although it was attached after it. Both start before the link
// opens and both stop while it is still open, and the link closes exactly once after them.
TEST_F(SessionTest, ThreadsStartBeforeTheWorkerAndStopInTheProgramsOrderBeforeIt) {
    // Attached in the other order: the slots, not the calls, give the order.
    session_.Attach(SessionSlot::DialUp,
                    std::make_unique<JournalThread>("dial-up", journal_, journalMutex_, link_));
    session_.Attach(SessionSlot::DevicePresence,
                    std::make_unique<JournalThread>("presence", journal_, journalMutex_, link_));
    session_.Prepare();
    ASSERT_TRUE(session_.Start());
    session_.Stop();
    EXPECT_EQ(journal_, (std::vector<std::string>{
                            "presence start opened=0 closed=0",
                            "dial-up start opened=0 closed=0",
                            "presence stop opened=1 closed=0",
                            "dial-up stop opened=1 closed=0",
                        }));
    EXPECT_EQ(link_.closeCount, 1);
}

// While the worker is alive, RestartAfterFailure opens nothing. After a failure it restarts twice
// per run, reopening the link each time (opens go to 2, then 3). The second restart also enables
// control 1007 and shows the reset advice. The third call gives up without opening again.
TEST_F(SessionTest, RestartAfterFailureRestartsTwicePerRunThenAdvisesAReset) {
    session_.Prepare();
    ASSERT_TRUE(session_.Start());
    EXPECT_EQ(session_.RestartAfterFailure(), ReconnectOutcome::WorkerAlive);
    EXPECT_EQ(link_.openCount, 1);

    struct Round {
        ReconnectOutcome outcome;
        int opens;
        bool advised;
    };
    const Round rounds[] = {
        {ReconnectOutcome::Restarted, 2, false},
        {ReconnectOutcome::Restarted, 3, true},
        {ReconnectOutcome::GaveUp, 3, true},
    };
    for (const Round& round : rounds) {
        // As the worker's fatal path leaves it: port released, DMWork stopped.
        session_.Worker().StopDmWorker();
        session_.State().dmWork.store(modem::DM_STOPPED);
        // Cleared each round so that Recorded sees only this round's calls.
        view_.Clear();
        EXPECT_EQ(session_.RestartAfterFailure(), round.outcome);
        EXPECT_EQ(link_.openCount, round.opens);
        EXPECT_TRUE(Recorded("StatusText:\n\n새로 연결 하는 중입니다."));
        EXPECT_EQ(Recorded("Enable:1007=1") &&
                      Recorded("StatusText:모뎀과의 통신에 \n알 수 없는 문제가 발생\n모뎀을 "
                               "리셋 시켜주시기 바랍니다."),
                  round.advised);
    }
}

// Each tick adds one second to the call duration, so two ticks give "00:00:02". Clearing the view
// after Prepare leaves exactly the two info-line calls.
TEST_F(SessionTest, TheCallDurationTickWritesTheInfoLine) {
    session_.Prepare();
    view_.Clear();
    session_.TickCallDuration();
    session_.TickCallDuration();
    const auto calls = view_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "InfoLine:Calling 00:00:02");
}

// The same session with its worker on a thread of its own (the fake clock
// lets it run without pauses).
class ThreadedSessionTest : public SessionTest {
  protected:
    ThreadedSessionTest() : SessionTest(modem::Threading::Threaded) {}

    // Every request is accepted with a reply of zeros, so the worker keeps
    // running.
    void AnswerEverything() {
        // The empty pattern makes this handler answer every request. The reply is 80 zero bytes,
        // with up to the request's first three bytes copied to its start.
        link_.OnFunction({}, [](const modemtest::Bytes& request) {
            modemtest::Bytes reply(80, 0);
            std::copy(request.begin(), request.begin() + std::min<size_t>(3, request.size()),
                      reply.begin());
            return ScriptedLink::Answer{0, reply};
        });
    }
    template <typename Condition>
    static bool WaitUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// With the worker parked and the call window flagged open, Stop sends the end key once, stops the
// worker, sets DM_STOPPED and closes the link. A second Stop sends nothing and closes nothing.
TEST_F(ThreadedSessionTest, StopEndsARunningWorkerWithTheEndKeyWhileTheCallWindowIsOpen) {
    AnswerEverything();
    session_.Prepare();
    ASSERT_TRUE(session_.Start());
    // A card of zeros reads as "no USIM": the worker parks, alive.
    ASSERT_TRUE(WaitUntil([&] { return session_.State().dmWork.load() == modem::DM_WAIT_WORK; }));
    ASSERT_TRUE(session_.Worker().WorkerRunning());
    session_.State().twoCallWindowOpen.store(true);
    session_.Stop();
    EXPECT_FALSE(session_.Worker().WorkerRunning());
    EXPECT_EQ(session_.State().dmWork.load(), modem::DM_STOPPED);
    EXPECT_EQ(RequestsOf(kEndKey), 1u);
    EXPECT_EQ(link_.closeCount, 1);
    session_.Stop();  // again: nothing more
    EXPECT_EQ(link_.closeCount, 1);
}

// After the worker has ended itself and started timer 105 with 10, Stop leaves the link closed
// exactly once and sends no end key.
TEST_F(ThreadedSessionTest, StopAfterTheWorkerEndedItselfReleasesNothingTwice) {
    // Nothing answers: six failed exchanges end the worker (the fatal path).
    session_.Prepare();
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(WaitUntil([&] { return !session_.Worker().WorkerRunning(); }));
    EXPECT_TRUE(Recorded("StartTimer:105/10"));
    session_.Stop();
    EXPECT_EQ(link_.closeCount, 1);
    EXPECT_EQ(RequestsOf(kEndKey), 0u);
}

// Destruction alone must stop the running worker and close the link once.
TEST_F(ThreadedSessionTest, DestroyingARunningSessionStopsItsWorker) {
    AnswerEverything();
    auto session = std::make_unique<ModemSession>(session::SessionEnvironment{
        view_, boxes_, clock_, modem::Threading::Threaded, databasePath_, 2, &link_});
    session->Prepare();
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(session->Worker().WorkerRunning());
    session.reset();
    EXPECT_EQ(link_.closeCount, 1);
}

// Stop before Start neither opens nor closes the link, and DMWork stays stopped.
TEST_F(SessionTest, StopBeforeStartIsHarmless) {
    session_.Prepare();
    session_.Stop();
    EXPECT_EQ(link_.openCount, 0);
    EXPECT_EQ(link_.closeCount, 0);
    EXPECT_EQ(session_.State().dmWork.load(), modem::DM_STOPPED);
}

}  // namespace

namespace {

// Dropping the mirrors clears the messages-mirrored flag and the USIM phone book bit of
// modemInitFlags while keeping the other bits, so both are read from the card again.
TEST_F(SessionTest, DroppedMirrorsAreReadFromTheCardAgain) {
    session_.State().usimMessagesMirrored.store(true);
    session_.State().modemInitFlags.store(modem::kInitUsimPhoneBookRead |
                                          modem::kInitSmsCentreAccepted);
    session_.DropUsimMirrors("SMS DB Sim Record Delete", "PBOOK DB Sim Record Delete");
    EXPECT_FALSE(session_.State().usimMessagesMirrored.load());
    EXPECT_EQ(session_.State().modemInitFlags.load(), modem::kInitSmsCentreAccepted);
}

// The two deletes differ only in their last byte. ClearModemStore opens a closed link for them and
// closes it again, and leaves an open link open. It returns false and sends nothing when the port
// will not open, or when new messages are pending (2 here).
TEST_F(SessionTest, ClearModemStoreSendsBothDeletesAndLeavesTheLinkAsItFoundIt) {
    const modemtest::Bytes first = {0xD0, 3, 0, 3, 0, 0, 0, 1};
    const modemtest::Bytes second = {0xD0, 3, 0, 3, 0, 0, 0, 2};
    // Closed: opened for the two requests and closed again.
    EXPECT_TRUE(session_.ClearModemStore());
    EXPECT_EQ(RequestsOf(first), 1u);
    EXPECT_EQ(RequestsOf(second), 1u);
    EXPECT_EQ(link_.openCount, 1);
    EXPECT_EQ(link_.closeCount, 1);
    // Open: left open.
    link_.Open({});
    EXPECT_TRUE(session_.ClearModemStore());
    EXPECT_TRUE(link_.IsOpen());
    EXPECT_EQ(RequestsOf(second), 2u);
    // A port that does not open: nothing sent.
    link_.Close();
    link_.openResult = false;
    EXPECT_FALSE(session_.ClearModemStore());
    EXPECT_EQ(RequestsOf(first), 2u);
    // New messages that never reached the table stay on the modem.
    link_.openResult = true;
    session_.State().newMessageCount.store(2);
    EXPECT_FALSE(session_.ClearModemStore());
    EXPECT_EQ(RequestsOf(first), 2u);
}

}  // namespace
