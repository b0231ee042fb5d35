// The dial-up phonebook ("phonebook.pbk"), which other programs and hands
// may have edited: every entry read has a name the phonebook accepts and
// values it would store again, no two entries share a name, and what is
// written back reads back as the same entries.
//
// Input: the file text.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "ras/phonebook.h"

namespace {

using ras::PhonebookEntry;

bool Same(const PhonebookEntry& a, const PhonebookEntry& b) {
    return a.name == b.name && a.deviceType == b.deviceType && a.deviceName == b.deviceName &&
           a.phoneNumber == b.phoneNumber && a.netProtocols == b.netProtocols &&
           a.framingProtocol == b.framingProtocol && a.options == b.options;
}

bool HasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<PhonebookEntry> entries = ras::ParsePhonebook(text);

    for (size_t i = 0; i < entries.size(); ++i) {
        const PhonebookEntry& e = entries[i];
        FUZZ_CHECK(ras::IsValidEntryName(e.name));
        // What was read can be stored again as it stands (CreateEntry and
        // SetEntry refuse control characters in a value).
        FUZZ_CHECK(!HasControl(e.deviceType) && !HasControl(e.deviceName) &&
                   !HasControl(e.phoneNumber));
        for (size_t j = i + 1; j < entries.size(); ++j)
            FUZZ_CHECK(!SameIgnoringCase(e.name, entries[j].name));
    }

    const std::string written = ras::FormatPhonebook(entries);
    const std::vector<PhonebookEntry> reread = ras::ParsePhonebook(written);
    FUZZ_CHECK(reread.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i) FUZZ_CHECK(Same(reread[i], entries[i]));
    FUZZ_CHECK(ras::FormatPhonebook(reread) == written);
    return 0;
}
