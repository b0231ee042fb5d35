// A writer killed with SIGKILL in the middle of a transaction leaves the
// file whole: what was committed is there, nothing of the rest.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "messaging/sms_store.h"
#include "store/database.h"
#include "store/store_fixture.h"

namespace {

// The child commits ten rows, opens a transaction, inserts fifty more, tells the parent through
// the pipe and waits in pause. The parent then kills it. Afterwards only the ten committed rows
// remain, the next key follows them (11), and integrity_check reports ok.
TEST(StoreCrash, KilledWriterLeavesNoHalfRows) {
    storetest::TempDatabase db;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        messaging::CDaoSmsDb sms(db.Path());
        for (int i = 0; i < 10; ++i) sms.AddListEntry(i, messaging::kTagUnread, 3);
        store::Connection& c = *store::Connection::ForThread(db.Path());
        store::Transaction t(c);
        for (int i = 0; i < 50; ++i) {
            store::Statement(c, "INSERT INTO quillon_sms (\"index\", storagetype) VALUES (?1, 3)")
                .Bind(1, int64_t{1000 + i})
                .Run();
        }
        (void)!write(ready[1], "x", 1);
        pause();
        // _exit skips destructors and atexit handlers inherited from the parent.
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child has written its rows, so the kill lands inside the open transaction.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);

    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM quillon_sms"), 10);
    messaging::CDaoSmsDb sms(db.Path());
    EXPECT_EQ(sms.AddListEntry(0, messaging::kTagRead, 3), 11);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
              1);
}

}  // namespace
