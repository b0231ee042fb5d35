// The pppd backend: its plumbing everywhere with a stand-in pppd (a script
// that reports what it was handed and talks like pppd), and with a real
// pppd, our side on one end of a pty and a peer pppd on the other, where the
// kernel offers PPP and pppd is installed (skipped with the reason elsewhere).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ras/pppd_session.h"
#include "ras/ras_errors.h"
#include "support/temp_machine_root.h"

namespace {

// Reads a whole file as text; a file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pppd that writes what it was given beside itself, then behaves as `tail`.
std::filesystem::path FakePppd(const std::filesystem::path& dir, const std::string& tail) {
    const std::filesystem::path script = dir / "fake-pppd";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "report=" << (dir / "report").string() << "\n"
        << "for last in \"$@\"; do :; done\n"
        << "echo \"$@\" > $report.args\n"
        << "env > $report.env\n"
        << "stat -c %a \"$last\" > $report.mode\n"
        << "stat -c %a \"$(dirname \"$last\")\" > $report.dirmode\n"
        << "cat \"$last\" > $report.options\n"
        << tail;
    out.close();
    ::chmod(script.c_str(), 0700);
    return script;
}

// Pumps the session until the member condition holds, the 10 s deadline passes, or Pump reports
// that the session has ended. The condition as it stands at the end is the result.
bool PumpUntil(ras::PppdSession& session, bool (ras::PppdSession::*done)() const) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(session.*done)() && std::chrono::steady_clock::now() < deadline)
        if (!session.Pump(100)) return false;
    return (session.*done)();
}

TEST(PppdSessionTest, TheAccountGoesOnlyThroughAPrivateFileThatIsGoneOnceUp) {
    testsupport::TempMachineRoot root;
    // The tail prints lines shaped like pppd output, then sleeps so the process stays alive until
    // Stop.
    const std::filesystem::path pppd = FakePppd(root.Path(),
                                                "echo 'Using interface ppp9'\n"
                                                "echo 'local  IP address 10.1.1.1'\n"
                                                "exec sleep 30\n");
    const std::filesystem::path privateDir = root.Path() / "run" / "ras";
    ras::PppdSession session;
    ASSERT_EQ(session.Start(pppd, "/dev/ttyUSB1", 0x10, privateDir, "ondrel", "pw \"q\""),
              ras::kSuccess);
    ASSERT_TRUE(PumpUntil(session, &ras::PppdSession::IpUp));
    EXPECT_EQ(session.Interface(), "ppp9");
    const std::string report = (root.Path() / "report").string();
    const std::string args = ReadText(report + ".args");
    // The device and fixed options appear among the arguments, while the password must appear in
    // neither the arguments nor the environment.
    EXPECT_NE(args.find("/dev/ttyUSB1 nodetach noauth"), std::string::npos) << args;
    EXPECT_NE(args.find("defaultroute"), std::string::npos) << args;
    EXPECT_EQ(args.find("pw"), std::string::npos) << args;
    EXPECT_EQ(ReadText(report + ".env").find("pw"), std::string::npos);
    EXPECT_EQ(ReadText(report + ".mode"), "600\n");
    EXPECT_EQ(ReadText(report + ".dirmode"), "700\n");
    // The password is quoted, and the quotes inside it are escaped with backslashes, in the
    // options file.
    EXPECT_EQ(ReadText(report + ".options"), "user \"ondrel\"\npassword \"pw \\\"q\\\"\"\n");
    // The script had already copied the options file, so an empty directory shows that the session
    // removed the file after the link came up.
    EXPECT_TRUE(std::filesystem::is_empty(privateDir));

    session.Stop();  // SIGTERM, and its end awaited
    // Pump returning false after Stop shows the session has ended.
    EXPECT_FALSE(session.Pump(0));
    EXPECT_EQ(session.ExitError(), ras::kSuccess);
}

TEST(PppdSessionTest, HowPppdEndedBecomesTheDialError) {
    struct Case {
        const char* tail;
        uint32_t error;
    };
    // Each pppd exit status paired with the dial error the session must report for it.
    const Case cases[] = {
        {"exit 19\n", ras::kAuthenticationFailure},
        {"exit 16\n", ras::kPortDisconnected},
        {"exit 10\n", ras::kPppNoProtocols},
    };
    for (const Case& c : cases) {
        testsupport::TempMachineRoot root;
        const std::filesystem::path privateDir = root.Path() / "run" / "ras";
        ras::PppdSession session;
        ASSERT_EQ(
            session.Start(FakePppd(root.Path(), c.tail), "/dev/ttyUSB1", 0, privateDir, "u", "p"),
            ras::kSuccess);
        EXPECT_FALSE(PumpUntil(session, &ras::PppdSession::IpUp)) << c.tail;
        EXPECT_EQ(session.ExitError(), c.error) << c.tail;
        // The account file is removed even when pppd ends without the link ever coming up.
        EXPECT_TRUE(std::filesystem::is_empty(privateDir)) << c.tail;
    }
}

TEST(PppdBackendTest, BringsUpALinkReadsItsCountersAndStopsPppd) {
    // Needs both a readable and writable /dev/ppp and an installed pppd; otherwise the test is
    // skipped with the reason.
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
        // The peer starts with an empty environment.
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
    // The counters of the interface that pppd reported must be readable while the link is up.
    EXPECT_TRUE(ras::ReadInterfaceCounters(session.Interface(), sent, received));
    // The account file is gone once the link is up.
    EXPECT_TRUE(std::filesystem::is_empty(privateDir));
    // Stops our pppd before the peer is killed and reaped and the master closed.
    session.Stop();
    EXPECT_FALSE(session.Pump(0));

    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
    ::close(master);
}

}  // namespace
