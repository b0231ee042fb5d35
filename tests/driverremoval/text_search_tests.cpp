// The block search for the maker's name: without case, zero bytes ignored,
// found wherever it sits relative to the read boundaries, in single-byte and
// UTF-16 text alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driverremoval/text_search.h"

namespace driverremoval {
namespace {

constexpr const char* kName = "VELMORA";

enum class Encoding { Single, Utf16Le, Utf16Be };

std::string Encode(const std::string& text, Encoding encoding) {
    if (encoding == Encoding::Single) return text;
    std::string wide;
    for (char c : text) {
        if (encoding == Encoding::Utf16Be) wide.push_back('\0');
        wide.push_back(c);
        if (encoding == Encoding::Utf16Le) wide.push_back('\0');
    }
    return wide;
}

const char* NameOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Single:
            return "single-byte";
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
    }
    return "?";
}

// Serves `data` as a file would: full reads until the end, then a short one.
struct MemoryFile {
    explicit MemoryFile(std::string bytes) : data(std::move(bytes)) {}

    size_t operator()(uint8_t* buffer, size_t capacity) {
        asked.push_back(capacity);
        const size_t n = std::min(capacity, data.size() - position);
        std::memcpy(buffer, data.data() + position, n);
        position += n;
        return n;
    }

    std::string data;
    size_t position = 0;
    std::vector<size_t> asked;
};

bool Contains(const std::string& data, const std::string& text = kName) {
    MemoryFile file(data);
    return ContainsText(std::ref(file), text);
}

TEST(BlockTextSearchTest, FindsTheNameWithoutCaseAndWithZeroBytesIgnored) {
    struct Case {
        const char* what;
        std::string data;
        bool found;
    };
    const std::string filler(300, 'x');
    const std::vector<Case> cases = {
        {"upper case", "Provider=VELMORA\r\n", true},
        {"lower case", "provider=velmora\r\n", true},
        {"mixed case", "Mfg=\"Velmora Inc.\"", true},
        {"UTF-16LE", Encode("Mfg=VELMORA", Encoding::Utf16Le), true},
        {"UTF-16BE", Encode("mfg=velmora", Encoding::Utf16Be), true},
        {"zero bytes anywhere", std::string("V\0\0E\0L\0\0\0MO\0RA", 15), true},
        {"at the very start", "VELMORA" + filler, true},
        {"at the very end", filler + "VELMORA", true},
        {"exactly one read long, at its end", std::string(114, 'x') + "VELMORA", true},
        {"in a later block", filler + filler + "velmora" + filler, true},
        {"cut short at the end", filler + "VELMOR", false},
        {"other text", "Provider=Microsoft\r\nClass=Ports\r\n", false},
        {"a space inside", "VELMOR A", false},
        {"empty file", "", false},
        {"only zero bytes", std::string(500, '\0'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Contains(c.data), c.found) << c.what;
}

// Every byte position that cuts the name at the first or second read boundary
// (121 and 242 bytes for a seven-letter name), in each encoding and at odd
// and even offsets alike: the window carried between reads keeps the last
// seven letters, not the last seven bytes.
TEST(BlockTextSearchTest, FindsANameCutByAReadBoundaryAtEveryByte) {
    const BlockTextSearch search(kName);
    const size_t read = search.ReadSize();
    ASSERT_EQ(read, 121u);
    for (Encoding encoding : {Encoding::Single, Encoding::Utf16Le, Encoding::Utf16Be}) {
        const std::string name = Encode(kName, encoding);
        for (size_t boundary : {read, 2 * read}) {
            for (size_t start = boundary - name.size() + 1; start < boundary; ++start) {
                std::string data(start, 'x');
                data += name;
                data += std::string(50, 'x');
                EXPECT_TRUE(Contains(data)) << NameOf(encoding) << " starting at byte " << start;
            }
        }
    }
}

// The case that decides how the window is carried: five UTF-16 letters
// before the boundary (ten bytes) and two after. Carrying seven raw bytes
// would keep only "LMO" (with their zero bytes) and miss the name.
TEST(BlockTextSearchTest, AUtf16NameCutAfterFiveLettersIsFound) {
    const std::string name = Encode(kName, Encoding::Utf16Le);
    std::string data(121 - 10, 'x');
    data += name;
    ASSERT_EQ(data.substr(111, 10), Encode("VELMO", Encoding::Utf16Le));
    EXPECT_TRUE(Contains(data));
}

TEST(BlockTextSearchTest, BlockSizeGrowsOnlyForLongTexts) {
    struct Case {
        size_t textLength;
        size_t blockSize;
    };
    for (const Case& c : {Case{7, 128}, Case{64, 128}, Case{65, 130}, Case{100, 200}}) {
        const BlockTextSearch search(std::string(c.textLength, 'A'));
        EXPECT_EQ(search.BlockSize(), c.blockSize) << c.textLength;
        EXPECT_EQ(search.ReadSize(), c.blockSize - c.textLength) << c.textLength;
    }
    // A long text cut by the boundary of its larger blocks is found too.
    const std::string longText(80, 'Q');
    const size_t read = BlockTextSearch(longText).ReadSize();  // 160 - 80
    const std::string data = std::string(read - 30, 'x') + longText + "tail";
    EXPECT_TRUE(Contains(data, longText));
}

TEST(BlockTextSearchTest, StopsAtTheFirstShortReadAndAtTheFirstMatch) {
    MemoryFile shortFile(std::string(121 + 50, 'x'));
    EXPECT_FALSE(ContainsText(std::ref(shortFile), kName));
    EXPECT_EQ(shortFile.asked, (std::vector<size_t>{121, 121}));

    MemoryFile early("VELMORA" + std::string(1000, 'x'));
    EXPECT_TRUE(ContainsText(std::ref(early), kName));
    EXPECT_EQ(early.asked.size(), 1u);
}

// Nothing before the file's first byte is part of it: a text that starts
// with blanks (or any other byte) is not completed by what the window held
// before the first read.
TEST(BlockTextSearchTest, TheFileStartsWithItsFirstByte) {
    EXPECT_FALSE(Contains("VELMORA", " VELMORA"));
    EXPECT_FALSE(Contains("I\x85", " "));
    EXPECT_TRUE(Contains("x VELMORA", " VELMORA"));
    EXPECT_TRUE(Contains(" ", " "));
}

TEST(BlockTextSearchTest, AnEmptyTextMatchesNothing) {
    EXPECT_FALSE(Contains("anything at all", ""));
    EXPECT_FALSE(Contains("", ""));
}

}  // namespace
}  // namespace driverremoval
