/*
 * Runs the console's --database step. It waits up to a minute for the worker to reach its status
 * poll, then runs the message and USIM phone-book synchronisation on the session. It then prints
 * the USIM and received message boxes and the USIM contact group, converting the stored CP949 text
 * to UTF-8 for the terminal.
 */
#include "programs/console/console_sync.h"

#include <iconv.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "messaging/sms_store.h"
#include "messaging/text_codec.h"
#include "modem/work_ids.h"
#include "session/message_sync.h"
#include "session/phonebook_sync.h"

namespace app {

namespace {

constexpr auto kStartUpLimit = std::chrono::seconds(60);

// The store keeps code page 949; the terminal shows UTF-8.
std::string Utf8(const std::string& cp949) {
    // When iconv cannot open this conversion, the text is returned unconverted.
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return cp949;
    // A CP949 character of one or two bytes becomes at most three UTF-8 bytes, so this leaves
    // room; for example, 10 input bytes get a 34-byte buffer.
    std::string out(cp949.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(cp949.data());
    size_t inLeft = cp949.size();
    char* to = out.data();
    size_t outLeft = out.size();
    // After each failed call, one input byte is replaced by '?' and iconv resumes after it; a
    // sequence cut short at the end becomes one '?' per byte.
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) {
        // A byte the code page does not read shows as "?".
        if (outLeft == 0) break;
        *to++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    // outLeft counts the bytes still unused, so this trims the result to what was written.
    out.resize(out.size() - outLeft);
    return out;
}

void PrintBox(messaging::CDaoSmsDb& store, messaging::BoxKind kind, const char* title) {
    const auto rows = store.ListBox(kind);
    std::printf("%s: %zu\n", title, rows.size());
    for (const messaging::SmsRow& r : rows) {
        std::printf("  #%lld slot %d tag %d from %s: %s\n", static_cast<long long>(r.index), r.slot,
                    r.tag, r.number.c_str(), Utf8(r.message).c_str());
    }
}

}  // namespace

bool SyncAndPrintStores(session::ModemSession& session) {
    const auto deadline = std::chrono::steady_clock::now() + kStartUpLimit;
    // Polls every 100 ms. Past kStartUpLimit it returns false before anything is synchronised.
    while (session.State().dmWork.load() != modem::DM_STATUS) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const messaging::TextCodec codec;
    session::MessageSync messages(session, codec);
    session::PhoneBookSync contacts(session);
    messages.SyncForPanel();
    contacts.ReadUsimPhoneBook();

    PrintBox(messages.Store(), messaging::BoxKind::Usim, "USIM messages");
    PrintBox(messages.Store(), messaging::BoxKind::Received, "received messages");
    const phonebook::ContactList group = contacts.Store().ListGroup(phonebook::kUsimGroup);
    // A failed group read returns false even though both message boxes were already printed.
    if (!group) {
        std::printf("USIM contacts: the database could not be read\n");
        return false;
    }
    std::printf("USIM contacts: %zu\n", group->size());
    for (const auto& c : *group)
        std::printf("  slot %d %s %s\n", c.slot, Utf8(c.name).c_str(), c.number.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace app
