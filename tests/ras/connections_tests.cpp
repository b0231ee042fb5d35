/*
 * Tests the connection table on a temporary machine root. FormatConnection and ParseConnection
 * must round-trip a full record, and parsing refuses texts without a Handle or an Owner, with a
 * bad number, or with a tab or carriage return inside a value. Publish refuses a name holding a
 * line break. Enum and Get skip entries whose owner process has exited and delete their files,
 * while hang-up and clear-statistics requests are tied to a published handle and vanish when it is
 * removed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ras/connections.h"
#include "support/temp_machine_root.h"

namespace {

// Every field is filled so a round trip has something to compare; only the handle and owner pid
// vary between tests.
ras::ActiveConnection Connection(ras::ConnectionHandle handle, pid_t owner) {
    ras::ActiveConnection c;
    c.handle = handle;
    c.ownerPid = owner;
    c.entryName = "Ondrel NetWork";
    c.deviceType = "modem";
    c.deviceName = "Velmora HSDPA USB Modem";
    c.state = 0x2000;
    c.bytesReceived = 4096;
    c.bytesSent = 512;
    c.durationMs = 1500;
    return c;
}

TEST(ConnectionTableTest, FormatAndParseRoundTripAndRefuseDamage) {
    // A handle wider than 32 bits checks that it comes back as the same 64-bit value.
    auto c = Connection(0x1234500000001ull, 77);
    auto back = ras::ParseConnection(ras::FormatConnection(c));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->handle, c.handle);
    EXPECT_EQ(back->ownerPid, 77);
    EXPECT_EQ(back->entryName, c.entryName);
    EXPECT_EQ(back->bytesReceived, 4096u);
    EXPECT_EQ(back->durationMs, 1500u);
    // Refused: no Handle or no Owner, a handle that is not a number, a negative count, and a tab
    // or carriage return inside a value.
    struct Case {
        const char* text;
    } damaged[] = {{""},
                   {"Handle=1\n"},
                   {"Owner=5\n"},
                   {"Handle=x\nOwner=5\n"},
                   {"Handle=1\nOwner=5\nReceived=-3\n"},
                   // Texts Publish refuses to write.
                   {"Handle=1\nOwner=5\nEntry=tab\there\n"},
                   {"Handle=1\nOwner=5\nDeviceName=a\rb\n"}};
    for (const Case& d : damaged) EXPECT_FALSE(ras::ParseConnection(d.text).has_value()) << d.text;
}

TEST(ConnectionTableTest, ConnectionsOfDeadOwnersAreIgnoredAndCleaned) {
    testsupport::TempMachineRoot root;
    ras::ConnectionTable table(root.Root());
    // A child that exits at once and is reaped gives a pid with no running process behind it.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);

    const auto mine = ras::NewConnectionHandle();
    ASSERT_TRUE(table.Publish(Connection(mine, ::getpid())));
    // Handle 42 belongs to the dead pid: Enum must return only the test's own entry and delete the
    // other's file.
    ASSERT_TRUE(table.Publish(Connection(42, dead)));
    auto all = table.Enum();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].handle, mine);
    EXPECT_FALSE(table.Get(42).has_value());
    EXPECT_FALSE(std::filesystem::exists(root.Root().DialUpDir() / "connections" / "42.conn"));
}

TEST(ConnectionTableTest, HangUpRequestAndRemoval) {
    testsupport::TempMachineRoot root;
    ras::ConnectionTable table(root.Root());
    const auto handle = ras::NewConnectionHandle();
    EXPECT_NE(handle, ras::NewConnectionHandle());
    ASSERT_TRUE(table.Publish(Connection(handle, ::getpid())));
    EXPECT_FALSE(table.HangUpRequested(handle));
    // A hang-up request is a flag that lasts until the connection is removed, unlike the
    // clear-statistics request, which one Take consumes.
    table.RequestHangUp(handle);
    EXPECT_TRUE(table.HangUpRequested(handle));
    table.Remove(handle);
    EXPECT_FALSE(table.HangUpRequested(handle));
    EXPECT_FALSE(table.Get(handle).has_value());
    EXPECT_TRUE(table.Enum().empty());
}

TEST(ConnectionTableTest, AClearRequestIsTakenOnceAndGoesWithTheConnection) {
    testsupport::TempMachineRoot root;
    ras::ConnectionTable table(root.Root());
    const auto handle = ras::NewConnectionHandle();
    ASSERT_TRUE(table.Publish(Connection(handle, ::getpid())));
    EXPECT_FALSE(table.TakeClearStatisticsRequest(handle));
    table.RequestClearStatistics(handle);
    EXPECT_TRUE(table.TakeClearStatisticsRequest(handle));
    EXPECT_FALSE(table.TakeClearStatisticsRequest(handle));
    table.RequestClearStatistics(handle);
    // A request still pending when the connection is removed goes with it.
    table.Remove(handle);
    EXPECT_FALSE(table.TakeClearStatisticsRequest(handle));
}

TEST(ConnectionTableTest, NamesWithLineBreaksAreNotPublished) {
    testsupport::TempMachineRoot root;
    ras::ConnectionTable table(root.Root());
    auto c = Connection(ras::NewConnectionHandle(), ::getpid());
    // Read back, the line break would start a new field, here a second Owner, so Publish refuses
    // it.
    c.entryName = "a\nOwner=1";
    EXPECT_FALSE(table.Publish(c));
}

}  // namespace
