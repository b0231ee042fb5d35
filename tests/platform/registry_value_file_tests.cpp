/*
 * Tests ValueList, which holds one key's values in memory and converts them to and from the key's
 * text file. Format writes one line per value: a quoted name, or @ for the empty name, then either
 * dword: with eight hex digits or a quoted string with escapes. Parse reads that text back,
 * skipping any line it cannot read whole. Set, Find and Remove match names without regard to case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry_value_file.h"

namespace {

using namespace std::string_literals;
using platform::reg::StoredValue;
using platform::reg::ValueList;
using platform::reg::ValueType;

TEST(RegistryValueFile, WritesTheDocumentedLines) {
    ValueList values;
    values.Set(StoredValue::Dword("Count", 12));
    values.Set(StoredValue::String("0", "USB\\Vid_3f9c&Pid_8831&MI_02\\6&1a2b"));
    // The empty name is written as @. CR, LF and 0x7f become \x escapes, while quotes and
    // backslashes are escaped with a backslash.
    values.Set(StoredValue::String("", "say \"hi\"\r\n\x7f"));
    EXPECT_EQ(values.Format(),
              "\"Count\"=dword:0000000c\n"
              "\"0\"=\"USB\\\\Vid_3f9c&Pid_8831&MI_02\\\\6&1a2b\"\n"
              "@=\"say \\\"hi\\\"\\x0d\\x0a\\x7f\"\n");
}

TEST(RegistryValueFile, EveryByteSurvivesTheRoundTrip) {
    std::string allBytes;
    // All 256 byte values, NUL included, go into one string to show that escaping covers every one
    // of them.
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    const std::vector<StoredValue> cases = {
        StoredValue::String("all bytes", allBytes),
        StoredValue::String("\xed\x95\x9c\xea\xb8\x80 utf-8", "\xeb\xaa\xa8\xeb\x8e\x80"),
        StoredValue::String("\xc7\xd1\xb1\xdb cp949", "\xb8\xf0\xb5\xa9"),
        StoredValue::String("name with \"quotes\" and \\", "\\\\server\\share\\"),
        StoredValue::String("empty", ""),
        StoredValue::Dword("max", 0xFFFFFFFFu),
        StoredValue::Dword("zero", 0),
    };
    ValueList values;
    for (const StoredValue& v : cases) values.Set(v);
    const std::string text = values.Format();
    // Only the line ends are raw control bytes: one line per value.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(cases.size()));

    // Values come back in the order they were set, so comparing by index is valid.
    const ValueList parsed = ValueList::Parse(text);
    ASSERT_EQ(parsed.Values().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const StoredValue& got = parsed.Values()[i];
        EXPECT_EQ(got.name, cases[i].name);
        EXPECT_EQ(got.type, cases[i].type);
        EXPECT_EQ(got.text, cases[i].text);
        EXPECT_EQ(got.dword, cases[i].dword);
    }
    // Non-ASCII bytes are kept as they are, not escaped.
    EXPECT_NE(text.find("\xc7\xd1\xb1\xdb cp949"), std::string::npos);
}

TEST(RegistryValueFile, DamagedLinesAreSkippedAndTheRestIsRead) {
    const std::string text =
        "\"Good1\"=dword:00000001\n"
        "garbage without any form\n"
        "\"CutDword\"=dword:0000\n"  // a file cut in the middle of a number
        "\"NineDigits\"=dword:000000001\n"
        "\"BadHex\"=dword:0000000g\n"
        "\"NoClose\"=\"text\n"
        "\"BadEscape\"=\"a\\qb\"\n"
        "\"ShortHex\"=\"\\x4\"\n"
        "\"Trailing\"=\"x\" junk\n"
        "\"NoEquals\" \"x\"\n"
        "; a comment\n"
        "\n"
        "\"Good2\"=\"two\"\r\n"  // CRLF from a hand edit
        "  \"Good3\"=DWORD:0000000A  \n"
        "\"Cut\"=\"unfinished";  // truncated last line
    // The comment and the blank line are skipped without error. The CRLF line, surrounding spaces
    // and an upper-case DWORD with hex A still parse.
    const ValueList values = ValueList::Parse(text);
    std::vector<std::string> names;
    for (const StoredValue& v : values.Values()) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Good1", "Good2", "Good3"}));
    // Find ignores case.
    EXPECT_EQ(values.Find("good2")->text, "two");
    EXPECT_EQ(values.Find("GOOD3")->dword, 10u);

    // Arbitrary bytes never crash the reader.
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) & 0xFF);
    // Only the absence of a crash is checked here; what Parse keeps from the noise is not.
    EXPECT_NO_FATAL_FAILURE(ValueList::Parse(noise));
}

TEST(RegistryValueFile, RepeatedNameKeepsLastValueAtFirstPlaceAndFirstCase) {
    const ValueList values =
        ValueList::Parse("\"Count\"=dword:00000001\n\"Other\"=\"o\"\n\"COUNT\"=dword:00000002\n");
    ASSERT_EQ(values.Values().size(), 2u);
    EXPECT_EQ(values.Values()[0].name, "Count");
    // The later line's value wins, but it keeps the first line's position and spelling.
    EXPECT_EQ(values.Values()[0].dword, 2u);
}

TEST(RegistryValueFile, SetReplacesInPlaceAndRemoveIgnoresCase) {
    ValueList values;
    values.Set(StoredValue::String("PortName", "COM7"));
    values.Set(StoredValue::Dword("Count", 1));
    // Setting the name with another type replaces the old entry's type as well as its value.
    values.Set(StoredValue::Dword("portname", 3));  // another type under the same name
    ASSERT_EQ(values.Values().size(), 2u);
    EXPECT_EQ(values.Values()[0].name, "PortName");
    EXPECT_EQ(values.Values()[0].type, ValueType::Dword);
    EXPECT_TRUE(values.Remove("COUNT"));
    // Remove returns false when no value of that name exists.
    EXPECT_FALSE(values.Remove("Count"));
    EXPECT_EQ(values.Values().size(), 1u);
}

}  // namespace
