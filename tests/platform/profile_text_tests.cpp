/*
 * Exercises the text layer beneath the settings file functions, working on strings only. It covers
 * looking up a key in file text and editing that text to set one key. It also covers the check on
 * what may be stored, cutting a value to a caller buffer and reading a leading integer. Each test
 * runs a table of cases under SCOPED_TRACE, so a failure names its case. Every edit is read back
 * through the lookup, so writer and reader must agree on one format.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "platform/profile_text.h"

namespace {

using namespace std::string_literals;
using platform::profile::text::CanStore;
using platform::profile::text::CutToBuffer;
using platform::profile::text::FindValue;
using platform::profile::text::LeadingInteger;
using platform::profile::text::SetValue;

struct FindCase {
    const char* name;
    std::string fileText;
    const char* section;
    const char* key;
    // nullopt means the key must be reported absent; this is distinct from a key that is present
    // with an empty value.
    std::optional<std::string> expected;
};

TEST(ProfileTextFind, ReadsTheFormatAsWindowsDoes) {
    // Names match without regard to case and to blanks around them. A value loses its surrounding
    // blanks, then one pair of double quotes only when both ends carry one. Only the first '='
    // splits a line. Only the first section of a given name is searched. A '[' line without ']'
    // does not end the current section. Before any NUL, a carriage return left inside a value
    // makes the key absent, even when quoted. After a NUL, the carriage return is cut away with
    // the rest.
    const FindCase cases[] = {
        {"crlf", "[a]\r\nk=v\r\n", "a", "k", "v"},
        {"lf only", "[a]\nk=v\n", "a", "k", "v"},
        {"no final line break", "[a]\nk=v", "a", "k", "v"},
        {"names ignore case", "[Hw]\r\nVer=1.2\r\n", "hw", "ver", "1.2"},
        {"blanks trimmed", "  [ a ]  \n\t k \t=  v v \t\n", "a", "k", "v v"},
        {"requested names trimmed", "[a]\nk=v\n", " a ", "k\t", "v"},
        {"double quotes removed", "[a]\nk=\" x y \"\n", "a", "k", " x y "},
        {"lone quote kept", "[a]\nk=\"\n", "a", "k", "\""},
        {"unmatched quote kept", "[a]\nk=\"abc\n", "a", "k", "\"abc"},
        {"first '=' splits", "[a]\nk=x=y\n", "a", "k", "x=y"},
        {"empty value present", "[a]\nk=\n", "a", "k", ""},
        {"first key wins", "[a]\nk=1\nK=2\n", "a", "k", "1"},
        {"first section wins", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "1"},
        {"later same-named section not searched", "[a]\nx=1\n[a]\nk=2\n", "a", "k", std::nullopt},
        {"missing key", "[a]\nx=1\n", "a", "k", std::nullopt},
        {"missing section", "[b]\nk=1\n", "a", "k", std::nullopt},
        {"key before any section", "k=1\n[a]\n", "a", "k", std::nullopt},
        {"commented key", "[a]\n;k=1\n", "a", "k", std::nullopt},
        {"key without '='", "[a]\nk\n", "a", "k", std::nullopt},
        {"empty key name", "[a]\n=v\n", "a", "k", std::nullopt},
        {"'[' line without ']' opens nothing", "[a]\n[b\nk=1\n", "a", "k", "1"},
        {"text after ']' ignored", "[a] ; note\nk=1\n", "a", "k", "1"},
        {"stray carriage returns", "[a]\r\r\nk=v\r\r\n", "a", "k", "v"},
        {"value cut at NUL", "[a]\nk=ab\0cd\n"s, "a", "k", "ab"},
        // CanStore refuses a carriage return in a value; reading agrees.
        {"lone carriage return in value", "[a]\nk=a\rb\n", "a", "k", std::nullopt},
        {"quoted carriage return", "[a]\r\nk=\"a\r\"\r\n", "a", "k", std::nullopt},
        {"carriage return after NUL", "[a]\nk=ab\0\rcd\n"s, "a", "k", "ab"},
        {"NUL bytes elsewhere", "\0\0\n[a]\0x\nk=1\n"s, "a", "k", "1"},
        {"empty requested key", "[a]\n=v\n", "a", "", std::nullopt},
        {"empty file", "", "a", "k", std::nullopt},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing optionals separates an absent key from one present with an empty value.
        EXPECT_EQ(FindValue(c.fileText, c.section, c.key), c.expected);
    }
}

struct SetCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST(ProfileTextSet, EditsOnlyWhatItMust) {
    // A new section is appended with CR LF lines, after ending an open last line. A replaced key
    // keeps its indentation, its spelling up to and including '=' and its own line end, but loses
    // any trailing comment. A new key goes after the last non-blank line of the section, so blank
    // lines stay before the next header and a trailing comment stays above the key. When two
    // sections share a name, the new key goes into the first.
    const SetCase cases[] = {
        {"empty file", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
        {"names written trimmed", "", " a ", " k ", "v", "[a]\r\nk=v\r\n"},
        {"new section after final line break", "[b]\nx=1\n", "a", "k", "v",
         "[b]\nx=1\n[a]\r\nk=v\r\n"},
        {"new section ends the open last line", "[b]\nx=1", "a", "k", "v",
         "[b]\nx=1\r\n[a]\r\nk=v\r\n"},
        {"replace keeps spelling, prefix and line end", "[A]\n Key = old ; c\n[b]\n", "a", "key",
         "new", "[A]\n Key =new\n[b]\n"},
        {"replace keeps crlf", "[a]\r\nk=old\r\nz=1\r\n", "a", "k", "new",
         "[a]\r\nk=new\r\nz=1\r\n"},
        {"replace in last line without break", "[a]\r\nk=old", "a", "k", "new", "[a]\r\nk=new"},
        {"empty value stays present", "[a]\r\nk=old\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
        {"new key before trailing blank lines", "[a]\r\nx=1\r\n\r\n \r\n[b]\r\ny=2\r\n", "a", "k",
         "v", "[a]\r\nx=1\r\nk=v\r\n\r\n \r\n[b]\r\ny=2\r\n"},
        {"new key into header-only last line", "[a]", "a", "k", "v", "[a]\r\nk=v\r\n"},
        {"comments and unknown lines kept", "; top\n[a]\n; note\njunk line\nx=1\n[z]\nq\n", "a",
         "k", "v", "; top\n[a]\n; note\njunk line\nx=1\nk=v\r\n[z]\nq\n"},
        {"new key after a trailing comment", "[a]\nx=1\n; end\n", "a", "k", "v",
         "[a]\nx=1\n; end\nk=v\r\n"},
        {"first of two same-named sections", "[a]\nx=1\n[a]\nk=2\n", "a", "k", "3",
         "[a]\nx=1\nk=3\r\n[a]\nk=2\n"},
        {"key line without '=' not reused", "[a]\nk\n", "a", "k", "v", "[a]\nk\nk=v\r\n"},
        {"section matched without case", "[HW]\r\nver=1\r\n", "Hw", "ver", "2",
         "[HW]\r\nver=2\r\n"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string after = SetValue(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after);
        // Every result must also read back the value just set, so SetValue and FindValue cannot
        // drift apart.
        EXPECT_EQ(FindValue(after, c.section, c.key), std::optional<std::string>(c.value));
    }
}

TEST(ProfileTextSet, KeepsNulBytesAndLongLinesOfOtherLines) {
    const std::string longLine(1 << 20, 'x');
    const std::string before = "[a]\nbin=\0\0\0\n"s + longLine + "\n[b\n";
    // The 1 MiB line and the NUL bytes are copied through unchanged. The new key lands after them
    // because "[b" has no ']', so section a runs to the end.
    std::string after = SetValue(before, "a", "k", "v");
    EXPECT_EQ(after, before + "k=v\r\n");
}

struct StoreCase {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
    bool storable;
};

TEST(ProfileTextCanStore, RefusesWhatWouldNotReadBack) {
    // Any CR, LF or NUL is refused, as is an empty or blank section or one containing ']'. Keys
    // are refused when empty, when they contain '=', or when, trimmed, they start with ';' or '['.
    // '=' and brackets inside a value are allowed, since only a line's first '=' splits it.
    const StoreCase cases[] = {
        {"plain", "a", "k", "v", true},
        {"empty value", "a", "k", "", true},
        {"value with '=' and brackets", "a", "k", "[x]=y", true},
        {"line break in value", "a", "k", "v\r\n[evil]\r\nk=1", false},
        {"bare newline in value", "a", "k", "v\nx", false},
        {"carriage return in key", "a", "k\r", "v", false},
        {"NUL in value", "a", "k", "v\0w"s, false},
        {"empty section", "", "k", "v", false},
        {"blank section", " \t", "k", "v", false},
        {"']' in section", "a]b", "k", "v", false},
        {"empty key", "a", "", "v", false},
        {"'=' in key", "a", "k=x", "v", false},
        {"key looks like a comment", "a", ";k", "v", false},
        {"key looks like a section", "a", " [k", "v", false},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanStore(c.section, c.key, c.value), c.storable);
    }
}

struct CutCase {
    const char* name;
    std::string value;
    size_t bufferSize;
    std::string expected;
};

TEST(ProfileTextCut, HoldsBufferSizeMinusOneBytes) {
    // The buffer counts a terminating byte, so at most bufferSize - 1 bytes are kept. A cut that
    // would fall inside a UTF-8 character drops that whole character. Bytes that do not form
    // UTF-8, stray continuation bytes included, are cut by count alone, so 3 bytes of buffer keep
    // 2.
    const CutCase cases[] = {
        {"eight digits in nine bytes", "12345678", 9, "12345678"},
        {"ninth digit cut", "123456789", 9, "12345678"},
        {"buffer of zero", "abc", 0, ""},
        {"buffer of one", "abc", 1, ""},
        {"short value", "ab", 64, "ab"},
        // "가나": two three-byte characters. Four bytes would end inside "나";
        // the whole "가" (three bytes) is kept instead.
        {"never half a character", "\xEA\xB0\x80\xEB\x82\x98", 5, "\xEA\xB0\x80"},
        {"whole characters fit", "\xEA\xB0\x80\xEB\x82\x98", 7, "\xEA\xB0\x80\xEB\x82\x98"},
        {"cut after whole character", "\xEA\xB0\x80\xEB\x82\x98", 4, "\xEA\xB0\x80"},
        {"bytes that are not UTF-8", "\xFF\xFF\xFF", 3, "\xFF\xFF"},
        {"stray continuation bytes", "\x80\x80\x80\x80", 3, "\x80\x80"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutToBuffer(c.value, c.bufferSize), c.expected);
    }
}

TEST(ProfileTextInteger, ReadsLeadingDecimalDigits) {
    // Only leading decimal digits count, and reading stops at the first non-digit, as "1.5" gives
    // 1. No leading digit gives 0. A value past INT_MAX is held at INT_MAX, while a negative one
    // of any size reads 0.
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"115200", 115200},
        {"COM3", 0},
        {"3COM", 3},
        {"007", 7},
        // A sign is not a digit: either reads 0.
        {"-5", 0},
        {"+5", 0},
        {"-", 0},
        {"", 0},
        {"1.5", 1},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-99999999999", 0},
    };
    for (const auto& c : cases) {
        // The value itself labels a failing case.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LeadingInteger(c.value), c.expected);
    }
}

}  // namespace
