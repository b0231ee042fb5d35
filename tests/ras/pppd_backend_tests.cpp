// The pppd backend with a real pppd: our side on one end of a pty, a peer
// pppd on the other. Runs only where the kernel offers PPP and pppd is
// installed; elsewhere it is skipped with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ras/pppd_session.h"
#include "ras/ras_errors.h"
#include "support/temp_machine_root.h"

namespace {

TEST(PppdBackendTest, BringsUpALinkReadsItsCountersAndStopsPppd) {
    if (::access("/dev/ppp", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no /dev/ppp: the kernel offers no PPP here";
    const std::optional<std::filesystem::path> pppd = ras::FindPppd();
    if (!pppd) GTEST_SKIP() << "pppd is not installed (Debian package ppp)";

    testsupport::TempMachineRoot root;
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);

    // The peer: pppd on the master side, addresses of its own, no account asked.
    pid_t peer = -1;
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, master, 0);
        posix_spawn_file_actions_adddup2(&actions, master, 1);
        std::vector<std::string> args{pppd->string(), "notty",     "nodetach",
                                      "noauth",       "local",     "nodefaultroute",
                                      "nodeflate",    "nobsdcomp", "10.253.77.1:10.253.77.2"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        char* envp[] = {nullptr};
        ASSERT_EQ(::posix_spawn(&peer, argv[0], &actions, nullptr, argv.data(), envp), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    const std::filesystem::path privateDir = root.Path() / "run" / "ras";
    ras::PppdSession session;
    ASSERT_EQ(session.Start(*pppd, name, 0, privateDir, "user", "secret"), ras::kSuccess);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!session.IpUp() && std::chrono::steady_clock::now() < deadline)
        if (!session.Pump(250)) break;
    EXPECT_TRUE(session.IpUp()) << "pppd ended with error " << session.ExitError();
    EXPECT_FALSE(session.Interface().empty());
    uint64_t sent = 0, received = 0;
    EXPECT_TRUE(ras::ReadInterfaceCounters(session.Interface(), sent, received));
    // The account file is gone once the link is up.
    EXPECT_TRUE(std::filesystem::is_empty(privateDir));
    session.Stop();
    EXPECT_FALSE(session.Pump(0));

    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
    ::close(master);
}

}  // namespace
