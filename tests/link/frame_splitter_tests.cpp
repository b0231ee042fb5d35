/*
 * Splits a received buffer into frames with zlink::FrameSplitter: each frame runs up to and
 * including the next 0x7E, Remaining counts the bytes after the last flag, and Next keeps
 * returning nothing once the buffer is used up. Only a raw 0x7E ends a frame, so the escaped pair
 * 0x7D 0x5E does not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/frame_splitter.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct SplitCase {
    const char* name;
    Bytes data;
    std::vector<Bytes> frames;
    // Bytes after the last flag, as Remaining must report them.
    size_t unfinished;
};

class FrameSplitterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FrameSplitterTest, FramesEndAtEachFlag) {
    const SplitCase& c = GetParam();
    zlink::FrameSplitter splitter(c.data.data(), c.data.size());
    std::vector<Bytes> frames;
    while (auto frame = splitter.Next()) frames.emplace_back(frame->begin(), frame->end());
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(splitter.Remaining(), c.unfinished);
    EXPECT_FALSE(splitter.Next()) << "stays done";
}

INSTANTIATE_TEST_SUITE_P(
    Reads, FrameSplitterTest,
    ::testing::Values(
        SplitCase{"Empty", {}, {}, 0}, SplitCase{"NoFlag", {1, 2, 3}, {}, 3},
        SplitCase{"LoneFlag", {0x7E}, {{0x7E}}, 0},
        SplitCase{"TwoFrames", {1, 0x7E, 2, 3, 0x7E}, {{1, 0x7E}, {2, 3, 0x7E}}, 0},
        SplitCase{"FlagsBackToBack", {0x7E, 0x7E, 5, 0x7E}, {{0x7E}, {0x7E}, {5, 0x7E}}, 0},
        SplitCase{"UnfinishedTail", {1, 0x7E, 2, 0x7D}, {{1, 0x7E}}, 2},
        SplitCase{"EscapedFlagIsNoFlag", {0x7D, 0x5E, 0x7E}, {{0x7D, 0x5E, 0x7E}}, 0}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

}  // namespace
