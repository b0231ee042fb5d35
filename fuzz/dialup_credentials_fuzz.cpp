// The dial-up accounts file ("credentials"), which hands may have edited:
// every account read has an entry name, no two share one, and what is
// written back reads back byte for byte, whatever bytes the user name and
// password hold.
//
// Input: an entry name, a user name and a password (each one length byte
// and its bytes), then the file text.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "ras/credentials.h"

namespace {

using ras::DialParams;

bool Same(const DialParams& a, const DialParams& b) {
    return a.entryName == b.entryName && a.userName == b.userName && a.password == b.password;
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

void CheckRoundTrip(const std::vector<DialParams>& all) {
    const std::string written = ras::FormatCredentials(all);
    const std::vector<DialParams> reread = ras::ParseCredentials(written);
    FUZZ_CHECK(reread.size() == all.size());
    for (size_t i = 0; i < all.size(); ++i) FUZZ_CHECK(Same(reread[i], all[i]));
    // One line per account: no value breaks a line.
    FUZZ_CHECK(static_cast<size_t>(std::count(written.begin(), written.end(), '\n')) == all.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    DialParams added{std::string(input.ShortText()), std::string(input.ShortText()),
                     std::string(input.ShortText())};
    const std::vector<DialParams> all = ras::ParseCredentials(input.Rest());

    for (size_t i = 0; i < all.size(); ++i) {
        FUZZ_CHECK(!all[i].entryName.empty());
        for (size_t j = i + 1; j < all.size(); ++j)
            FUZZ_CHECK(!SameIgnoringCase(all[i].entryName, all[j].entryName));
    }
    CheckRoundTrip(all);

    // An account added the way Credentials::Set does reads back as itself.
    if (added.entryName.empty()) return 0;
    std::vector<DialParams> changed = all;
    auto it = std::find_if(changed.begin(), changed.end(), [&](const DialParams& p) {
        return SameIgnoringCase(p.entryName, added.entryName);
    });
    if (it != changed.end())
        *it = added;
    else
        changed.push_back(added);
    CheckRoundTrip(changed);
    return 0;
}
