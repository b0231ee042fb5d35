// One pause of the worker for a run of commands.
#include <gtest/gtest.h>

#include "modem/modem_fakes.h"
#include "session/worker_hold.h"

namespace {

using modemtest::Bytes;
using modemtest::Reply;

TEST(WorkerHold, RunsEveryCommandUnderOnePauseAndLetsTheWorkerGoOn) {
    modemtest::WorkerFixture f;
    f.link.On({0xD0, 5, 0}, {0, Reply(0xD0, 5, 0)});
    f.state.dmWork.store(modem::DM_WAIT_WORK);  // the worker already waits
    {
        session::WorkerHold hold(f.worker);
        EXPECT_EQ(hold.Run(modem::DM_SMS_SETTAG, 1), modem::DM_SMS_SETTAG);
        EXPECT_EQ(hold.Run(modem::DM_SMS_SETTAG, 2), modem::DM_SMS_SETTAG);
        EXPECT_EQ(f.link.Requests().size(), 2u);
        // The modem went away meanwhile: nothing more is sent.
        f.state.dmWork.store(modem::DM_DEVICE_NULL);
        EXPECT_EQ(hold.Run(modem::DM_SMS_SETTAG, 3), modem::SUB_WORKER_STOPPED);
        EXPECT_EQ(f.link.Requests().size(), 2u);
        f.state.dmWork.store(modem::DM_WAIT_WORK);
    }
    // One pause asked for, one status poll to go on with.
    EXPECT_TRUE(f.worker.IsDmWorkQueued(modem::DM_STOP_WORK));
    EXPECT_EQ(f.worker.Queue().TakeHead(), modem::DM_STATUS);
    EXPECT_EQ(f.worker.Queue().TakeHead(), modem::DM_STOP_WORK);
    EXPECT_FALSE(f.worker.Queue().TakeHead());
}

TEST(WorkerHold, AStoppedWorkerRunsNothing) {
    modemtest::WorkerFixture f;
    f.state.dmWork.store(modem::DM_STOPPED);
    session::WorkerHold hold(f.worker);
    EXPECT_EQ(hold.Run(modem::DM_SMS_SETTAG, 1), modem::SUB_WORKER_STOPPED);
    EXPECT_TRUE(f.link.Requests().empty());
}

}  // namespace
