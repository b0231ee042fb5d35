// A program killed while connected: the progress file it kept on every tick
// is whole, and the next start counts that connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dialup/traffic_files.h"
#include "dialup/traffic_folder.h"

namespace {

TEST(TrafficKillTest, ProgressOfAKilledConnectionIsRecoveredWhole) {
    dialuptest::TrafficFolder folder;
    {  // an earlier connection, already in the history files
        auto files = folder.Files();
        files.RecordConnection({1000, 10, 100});
    }
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        dialup::TrafficFiles files(folder.Path());
        for (uint32_t tick = 1;; ++tick) {
            files.SaveProgress({tick * 1000, tick * 10, tick * 500});
            if (::write(report[1], &tick, sizeof tick) != sizeof tick) ::_exit(1);
        }
    }
    ::close(report[1]);
    uint32_t tick = 0;
    bool reported = true;
    for (int i = 0; i < 50 && reported; ++i)
        reported = ::read(report[0], &tick, sizeof tick) == ssize_t{sizeof tick};
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(report[0]);
    ASSERT_TRUE(reported);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string progress = folder.Bytes("PacketR.dat");
    ASSERT_EQ(progress.size(), dialup::kTrafficRecordSize);
    const dialup::TrafficRecord saved = dialup::DecodeRecords(progress)[0];
    // The child may have saved one more tick after its last report.
    EXPECT_GE(saved.bytesReceived, tick * 1000);
    EXPECT_LE(saved.bytesReceived, (tick + 1) * 1000);

    auto files = folder.Files();
    files.RecoverProgress();
    EXPECT_FALSE(folder.Exists("PacketR.dat"));
    EXPECT_EQ(files.TotalReceived(), 1000 + saved.bytesReceived);
    EXPECT_EQ(files.MonthReceived(), 1000 + saved.bytesReceived);
    EXPECT_EQ(files.LastReceived(), saved.bytesReceived);
    EXPECT_EQ(folder.Bytes("PacketL.dat").size(), 2 * dialup::kTrafficRecordSize);
}

}  // namespace
