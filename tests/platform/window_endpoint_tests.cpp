// The endpoint a second program start finds the running window by: it works
// whatever the length of the machine root's path, and a live endpoint is
// never taken over by another one of the same title.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/machine_root.h"
#include "platform/window_endpoint.h"
#include "support/temp_machine_root.h"

namespace {

namespace fs = std::filesystem;
using platform::WindowEndpoint;
using platform::WindowMessage;

constexpr const char* kTitle = "Zanto USB Modem";

class WindowEndpointTest : public ::testing::Test {
  protected:
    // Opens an endpoint whose handler answers `answer` and counts the calls.
    bool OpenAnswering(WindowEndpoint& endpoint, int64_t answer, std::atomic<int>& calls) {
        return endpoint.Open(kTitle, [answer, &calls](const WindowMessage& message) {
            ++calls;
            return message.message == 0x5FC ? answer : int64_t{-1};
        });
    }

    testsupport::TempMachineRoot root_;
};

TEST_F(WindowEndpointTest, ASecondStartReachesTheWindowUnderRootsOfAnyLength) {
    for (size_t depth : {size_t{0}, size_t{1}, size_t{4}}) {
        // Each level adds 60 characters: the deepest socket path is far
        // beyond the 108 bytes of a socket address.
        fs::path folder = root_.Path();
        for (size_t i = 0; i < depth; ++i) folder /= std::string(60, static_cast<char>('a' + i));
        platform::UseMachineRoot(platform::MachineRoot(folder));
        SCOPED_TRACE(folder.string().size());

        WindowEndpoint endpoint;
        std::atomic<int> calls{0};
        ASSERT_TRUE(OpenAnswering(endpoint, 7, calls));
        EXPECT_TRUE(platform::WindowExists(kTitle));
        EXPECT_EQ(platform::SendMessageToWindow(kTitle, {0x5FC, 0, 0}), 7);
        EXPECT_EQ(calls.load(), 1);
        endpoint.Close();
        EXPECT_FALSE(platform::WindowExists(kTitle));
        EXPECT_EQ(platform::SendMessageToWindow(kTitle, {0x5FC, 0, 0}), std::nullopt);
    }
    platform::UseMachineRoot(root_.Root());
}

TEST_F(WindowEndpointTest, ALiveEndpointIsNeverTakenOverNorRemoved) {
    WindowEndpoint first;
    std::atomic<int> firstCalls{0};
    ASSERT_TRUE(OpenAnswering(first, 1, firstCalls));

    WindowEndpoint second;
    std::atomic<int> secondCalls{0};
    EXPECT_FALSE(OpenAnswering(second, 2, secondCalls));
    second.Close();  // closing the one that failed removes nothing

    EXPECT_EQ(platform::SendMessageToWindow(kTitle, {0x5FC, 0, 0}), 1);
    EXPECT_EQ(firstCalls.load(), 1);
    EXPECT_EQ(secondCalls.load(), 0);
}

TEST_F(WindowEndpointTest, ASocketFileLeftByADeadWindowIsReplaced) {
    WindowEndpoint stale;
    std::atomic<int> staleCalls{0};
    ASSERT_TRUE(OpenAnswering(stale, 3, staleCalls));
    // Kill the listener but keep the file, as a dead process would.
    const fs::path socket = root_.Path() / "run" / "windows" / "Zanto USB Modem.sock";
    const fs::path kept = root_.Path() / "kept.sock";
    fs::create_hard_link(socket, kept);
    stale.Close();
    fs::rename(kept, socket);
    ASSERT_TRUE(fs::exists(socket));
    EXPECT_FALSE(platform::WindowExists(kTitle));

    WindowEndpoint fresh;
    std::atomic<int> calls{0};
    ASSERT_TRUE(OpenAnswering(fresh, 4, calls));
    EXPECT_EQ(platform::SendMessageToWindow(kTitle, {0x5FC, 0, 0}), 4);
}

}  // namespace
