#include <gtest/gtest.h>

#include <string>

#include "log/utf8_cut.h"

namespace {

TEST(Utf8CutTest, KeepsWholeCharactersOnly) {
    const std::string hangul = "\xED\x95\x9C";     // 3 bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // 4 bytes
    const struct {
        std::string text;
        size_t limit;
        size_t kept;
    } cases[] = {
        {"abcdef", 4, 4},
        {"ab" + hangul, 5, 5},        // ends exactly after the character
        {"ab" + hangul + "c", 4, 2},  // two of three bytes
        {"ab" + hangul + "c", 3, 2},  // the lead byte alone
        {"a" + emoji, 4, 1},          // three of four bytes
        {"a" + emoji + "b", 5, 5},
        {"a\xC3\xA9", 2, 1},          // two-byte character split
        {"\x80\x80\x80\x80x", 4, 4},  // stray continuation bytes are kept
        {"ab\xFF\x80", 3, 3},         // not UTF-8: cut where asked
        {"x", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zlog::Utf8CutLength(c.text.c_str(), c.limit), c.kept)
            << "limit " << c.limit << " of " << c.text.size();
    }
}

}  // namespace
