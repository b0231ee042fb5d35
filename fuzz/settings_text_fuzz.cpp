// The text of the settings file ("HSDPA.INI"), which the user and other
// programs may edit: setting a key makes it read back as its value, leaves
// every other key as it read before, and a second identical write changes
// nothing.
//
// Input: section, key and value of the write and section and key of a second
// lookup (each one length byte and its bytes), then the file text.
#include <algorithm>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "platform/profile_text.h"

namespace {

namespace text = platform::profile::text;

bool SameName(std::string_view a, std::string_view b) {
    a = text::TrimBlanks(a);
    b = text::TrimBlanks(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const std::string section(input.ShortText());
    const std::string key(input.ShortText());
    const std::string value(input.ShortText());
    const std::string otherSection(input.ShortText());
    const std::string otherKey(input.ShortText());
    const std::string file(input.Rest());

    // Reading never fails on any text; a value read never runs into the next
    // line, and holds no carriage return (that would be one it could not
    // write back).
    const std::optional<std::string> before = text::FindValue(file, otherSection, otherKey);
    if (before) {
        FUZZ_CHECK(before->find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(text::CanStore("s", "k", *before));
    }
    for (size_t buffer : {size_t{0}, size_t{1}, size_t{5}, size_t{256}}) {
        const std::string cut = text::CutToBuffer(value, buffer);
        FUZZ_CHECK(cut.size() <= (buffer == 0 ? 0 : buffer - 1));
        FUZZ_CHECK(value.compare(0, cut.size(), cut) == 0);
    }

    if (!text::CanStore(section, key, value)) return 0;
    const std::string written = text::SetValue(file, section, key, value);

    const std::optional<std::string> readBack = text::FindValue(written, section, key);
    FUZZ_CHECK(readBack.has_value());
    // What a reader gets for the value: trimmed, one pair of quotes removed.
    std::string expected(text::TrimBlanks(value));
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
        expected = expected.substr(1, expected.size() - 2);
    FUZZ_CHECK(*readBack == expected);

    FUZZ_CHECK(text::SetValue(written, section, key, value) == written);

    if (!(SameName(section, otherSection) && SameName(key, otherKey)))
        FUZZ_CHECK(text::FindValue(written, otherSection, otherKey) == before);

    // A new key only adds: every byte of the old text is still there, in
    // order. (A key whose value holds a carriage return reads as unset but
    // is there; with the returns made blanks it reads, as the lines stay.)
    std::string blanked = file;
    std::replace(blanked.begin(), blanked.end(), '\r', ' ');
    if (!text::FindValue(blanked, section, key)) {
        size_t at = 0;
        for (char c : file) {
            at = written.find(c, at);
            FUZZ_CHECK(at != std::string::npos);
            ++at;
        }
    }
    return 0;
}
