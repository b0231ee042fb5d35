/*
 * Tests RasRequestQueue: which posts it refuses given what is already queued, head and tail
 * ordering, removal by code, concurrent posting, and the state names used in logs. Each table case
 * builds a fresh queue, so no result depends on an earlier case.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dialup/ras_requests.h"

namespace {

using dialup::QueueEnd;
using dialup::RasRequestQueue;

// Pops requests in queue order until TakeFirst returns an empty optional, which leaves the queue
// empty.
std::vector<uint8_t> Drain(RasRequestQueue& queue) {
    std::vector<uint8_t> codes;
    while (auto code = queue.TakeFirst()) codes.push_back(*code);
    return codes;
}

// The case names call 5 close and 0xF0 end. Code 0 is never accepted, and nothing but an end is
// accepted once a close is queued.
TEST(RasRequestQueueTest, RefusalsDependOnWhatIsQueued) {
    struct Case {
        const char* name;
        std::vector<uint8_t> queued;
        uint8_t code;
        bool accepted;
    } cases[] = {
        {"code 0 on an empty queue", {}, 0, false},
        {"connect on an empty queue", {}, 1, true},
        {"looking behind looking", {4}, 4, true},
        {"status behind connect", {1}, 2, true},
        {"second close", {5}, 5, false},
        {"connect behind close", {5}, 1, false},
        {"looking behind close", {4, 5}, 4, false},
        {"end behind close", {5}, 0xF0, true},
        {"close behind end", {0xF0}, 5, false},
        {"second end", {0xF0}, 0xF0, false},
        {"code 0 behind status", {2}, 0, false},
    };
    for (const Case& c : cases) {
        RasRequestQueue queue;
        // The results of these setup posts are not checked; only the post under test is.
        for (uint8_t q : c.queued) queue.PostRasRequest(q, QueueEnd::Tail);
        EXPECT_EQ(queue.PostRasRequest(c.code, QueueEnd::Tail), c.accepted) << c.name;
        // A second post of an accepted code is refused only for close and end. For example, with
        // {1} queued, 2 is accepted at the tail and again at the head, giving 2, 1, 2.
        EXPECT_EQ(queue.PostRasRequest(c.code, QueueEnd::Head),
                  c.accepted && c.code != 5 && c.code != 0xF0)
            << c.name << " (second post, at the head)";
    }
}

TEST(RasRequestQueueTest, HeadAndTailOrderAndRemoval) {
    RasRequestQueue queue;
    queue.PostRasRequest(4, QueueEnd::Tail);
    queue.PostRasRequest(2, QueueEnd::Tail);
    queue.PostRasRequest(4, QueueEnd::Tail);
    // The queue now holds 1, 4, 2, 4. RemoveRasRequests(4) removes both copies, so draining yields
    // 1, 2.
    queue.PostRasRequest(1, QueueEnd::Head);
    EXPECT_TRUE(queue.HasRasRequest(4));
    queue.RemoveRasRequests(4);
    EXPECT_FALSE(queue.HasRasRequest(4));
    EXPECT_EQ(Drain(queue), (std::vector<uint8_t>{1, 2}));

    queue.PostRasRequest(4, QueueEnd::Tail);
    queue.PostRasRequest(5, QueueEnd::Head);
    // kRasAllRequests removes every code, the queued close included, which is why the next post is
    // accepted.
    queue.RemoveRasRequests(dialup::kRasAllRequests);
    EXPECT_FALSE(queue.TakeFirst().has_value());
    // With the close request gone, posting works again.
    EXPECT_TRUE(queue.PostRasRequest(1, QueueEnd::Tail));
}

// Three posters add 2000 requests each while one taker tries 2000 times. A take can find the queue
// empty, so only successful takes are counted, and taken plus the remainder must be exactly 6000.
TEST(RasRequestQueueTest, PostsFromSeveralThreadsAreNeitherLostNorTorn) {
    RasRequestQueue queue;
    constexpr int kPerThread = 2000;
    std::vector<std::thread> posters;
    for (uint8_t code : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
        posters.emplace_back([&queue, code] {
            for (int i = 0; i < kPerThread; ++i) queue.PostRasRequest(code, QueueEnd::Tail);
        });
    size_t taken = 0;
    std::thread taker([&] {
        for (int i = 0; i < kPerThread; ++i)
            if (queue.TakeFirst()) ++taken;
    });
    for (auto& t : posters) t.join();
    taker.join();
    EXPECT_EQ(taken + Drain(queue).size(), size_t{3 * kPerThread});
}

TEST(RasRequestQueueTest, StateNamesForTheLog) {
    EXPECT_STREQ(dialup::RasStateName(4), "RAS_LOOKING");
    EXPECT_STREQ(dialup::RasStateName(1), "RAS_CONNECT");
    EXPECT_STREQ(dialup::RasStateName(2), "RAS_STATUS");
    // Code 5 has no name here and yields an empty string rather than null.
    EXPECT_STREQ(dialup::RasStateName(5), "");
}

}  // namespace
