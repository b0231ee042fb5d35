/*
 * Carries out the `sms` and `pb` control commands by reading and changing the shared
 * ScenarioState. Every change runs in a state.Modify callback, and every listing reads a Snapshot
 * copy. SmsControl and PhoneBookControl pick a branch from the second word and check the word
 * count, so a malformed line gets that command's usage text. Free text such as a message body or a
 * contact name is cut from the line as typed, not rebuilt from the words. A received message goes
 * into the lowest free slot below the store's slot limit and is stamped with the time counted from
 * the modem's epoch.
 */
#include "message_control_commands.h"

#include <charconv>
#include <chrono>

#include "scenario_field_kinds.h"
#include "scenario_state.h"
#include "sms_text.h"

namespace zsim {

namespace {

// The widest values accepted for a message number, message user data, a phone book dial string and
// a phone book name, in characters or bytes.
constexpr size_t kNumberField = 36;
constexpr size_t kUserDataField = 255;
constexpr size_t kPbDialField = 32;
constexpr size_t kPbNameField = 65;
// Codes stored in StoredMessage::encoding for the gsm and ucs2 forms; raw:ENC stores its own
// number.
constexpr uint8_t kEncodingGsm = 9;
constexpr uint8_t kEncodingUcs2 = 4;
// Seconds from 1970-01-01 to 1980-01-06, the modem's epoch.
constexpr int64_t kModemEpochUnix = 315964800;

// The text after the first `words` words of the line, as typed.
std::string TextAfter(const std::string& line, int words) {
    // Each pass skips the blanks and then one word. For example, TextAfter("sms receive usim 123
    // gsm  hi there", 5) stops after "gsm", skips both blanks and returns "hi there". A line with
    // no more than `words` words gives an empty string.
    size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return {};
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

// Any name other than "usim" gives the modem store, so callers check IsStoreName first.
std::map<uint32_t, StoredMessage>& StoreOf(ScenarioData& data, const std::string& name) {
    return name == "usim" ? data.stores.usim : data.stores.modem;
}

bool IsStoreName(const std::string& name) {
    return name == "usim" || name == "modem";
}

// The whole text must be a number. "12x" and "" fail because `end` must reach the end of the text,
// and from_chars also refuses a leading '+' and values that overflow.
bool ParseNumber(const std::string& text, long long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Bytes as one word of hex digits.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    // High nibble first, so {0x0A, 0xFF} gives "0AFF".
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

// Host seconds since 1970 minus the epoch offset. A host time of 315964860 gives 60. The result is
// truncated to 32 bits.
uint32_t NowStamp() {
    const auto unix = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    return static_cast<uint32_t>(unix - kModemEpochUnix);
}

// Word layout: w[2] is the store, w[3] the number, w[4] the form, and the text is everything after
// word five, cut from `line` so its spacing stays. At least one text word is required.
ControlReply Receive(ScenarioState& state, const std::vector<std::string>& w,
                     const std::string& line) {
    if (w.size() < 6 || !IsStoreName(w[2]))
        return ControlReply::Failure("usage: sms receive usim|modem NUMBER gsm|ucs2|raw:ENC TEXT");
    const std::string& number = w[3];
    if (number.size() > kNumberField)
        return ControlReply::Failure("the number has more than 36 characters");
    const std::string text = TextAfter(line, 5);
    StoredMessage m;
    m.callback = number;
    m.time = NowStamp();
    std::optional<std::vector<uint8_t>> userData;
    if (w[4] == "gsm") {
        m.encoding = kEncodingGsm;
        // An empty result from the converter means the text cannot be written in that form, which
        // is reported below.
        userData = Utf8ToGsm(text);
    } else if (w[4] == "ucs2") {
        m.encoding = kEncodingUcs2;
        userData = Utf8ToUcs2(text);
    } else if (w[4].starts_with("raw:")) {
        long long encoding = 0;
        std::vector<uint8_t> bytes;
        // The encoding is the decimal number after "raw:", and the text is read by ParseHexBytes
        // as the user data bytes.
        if (!ParseNumber(w[4].substr(4), encoding) || encoding < 0 || encoding > 255 ||
            !ParseHexBytes(text, bytes))
            return ControlReply::Failure("raw:ENC takes an encoding 0-255 and hex bytes");
        m.encoding = static_cast<uint8_t>(encoding);
        userData = bytes;
    } else {
        return ControlReply::Failure("the form is gsm, ucs2 or raw:ENC");
    }
    if (!userData) return ControlReply::Failure("the text does not fit that form");
    if (userData->size() > kUserDataField)
        return ControlReply::Failure("the user data has more than 255 bytes");
    m.userData = *userData;
    std::string reply;
    // The free-slot search runs on the data Modify hands over. Slots 0 and 1 taken with a limit of
    // 3 gives slot 2. If every slot below the limit is used, or the limit is 0, `reply` stays
    // empty and the store counts as full.
    state.Modify([&](ScenarioData& data) {
        auto& store = StoreOf(data, w[2]);
        const uint32_t slots = w[2] == "usim" ? data.sms.usimSlots : data.sms.modemSlots;
        for (uint32_t slot = 0; slot < slots; ++slot) {
            if (store.contains(slot)) continue;
            store[slot] = m;
            // Only a message put into the modem store raises the new-message count.
            if (w[2] == "modem") ++data.status.newSmsCount;
            reply = "slot " + std::to_string(slot) + "\n";
            return;
        }
    });
    if (reply.empty()) return ControlReply::Failure("the store is full");
    return ControlReply::Success(reply);
}

ControlReply List(ScenarioState& state, const std::vector<std::string>& w) {
    if (w.size() != 3 || !IsStoreName(w[2]))
        return ControlReply::Failure("usage: sms list usim|modem");
    // Slots come out in ascending order because the store is a std::map.
    ScenarioData data = state.Snapshot();
    std::string out;
    for (const auto& [slot, m] : StoreOf(data, w[2])) {
        out += std::to_string(slot) + " tag=" + std::to_string(m.tag) +
               " encoding=" + std::to_string(m.encoding) + " number=" + m.callback +
               " data=" + Hex(m.userData) + "\n";
    }
    return ControlReply::Success(out);
}

ControlReply Sent(ScenarioState& state) {
    std::string out;
    // One line per submission, in the order the submissions were recorded.
    for (const Submission& s : state.Snapshot().stores.submitted) {
        out += "to=" + s.destination + " callback=" + s.callback +
               " encoding=" + std::to_string(s.encoding) +
               " data=" + Hex(s.userData) + "\n";
    }
    return ControlReply::Success(out);
}

std::map<uint32_t, PhoneBookEntry>& BookOf(ScenarioData& data, const std::string& name) {
    // Any name other than "usim" gives secondBook, which the "modem" name selects.
    return name == "usim" ? data.stores.usimBook : data.stores.secondBook;
}

}  // namespace

ControlReply SmsControl(ScenarioState& state, const std::vector<std::string>& w,
                        const std::string& line) {
    // The receive and list branches check their own word counts so they can reply with their own
    // usage text.
    if (w.size() >= 2 && w[1] == "receive") return Receive(state, w, line);
    if (w.size() >= 2 && w[1] == "list") return List(state, w);
    if (w.size() == 2 && w[1] == "sent") return Sent(state);
    if (w.size() == 3 && w[1] == "clear" && IsStoreName(w[2])) {
        state.Modify([&](ScenarioData& data) {
            StoreOf(data, w[2]).clear();
            // Emptying the modem store also zeroes the new-message count, so it agrees with the
            // empty store.
            if (w[2] == "modem") data.status.newSmsCount = 0;
        });
        return ControlReply::Success();
    }
    return ControlReply::Failure("usage: sms receive|list|sent|clear (see help)");
}

ControlReply PhoneBookControl(ScenarioState& state, const std::vector<std::string>& w,
                              const std::string& line) {
    // True only when a third word names a store; each pb branch needs it.
    const bool book = w.size() >= 3 && IsStoreName(w[2]);
    if (w.size() >= 6 && w[1] == "add" && book) {
        long long slot = 0;
        // The slot must be a whole decimal number from 1 to 65535.
        if (!ParseNumber(w[3], slot) || slot < 1 || slot > 0xFFFF)
            return ControlReply::Failure("the slot is a number from 1");
        PhoneBookEntry e;
        e.number = w[4];
        // A leading '+' is dropped and the number type is set to 0x91. Without the '+', numberType
        // keeps its default.
        if (e.number.starts_with("+")) {
            e.number.erase(0, 1);
            e.numberType = 0x91;
        }
        const std::string name = TextAfter(line, 5);
        std::vector<uint8_t> bytes;
        // With a "hex:" prefix the name is the hex bytes that follow; otherwise it is the typed
        // text's own bytes.
        if (name.starts_with("hex:")) {
            if (!ParseHexBytes(name.substr(4), bytes))
                return ControlReply::Failure("hex:NAME takes hex bytes");
        } else {
            bytes.assign(name.begin(), name.end());
        }
        // The dial string is measured after the '+' is removed, so "+" followed by 32 digits still
        // fits.
        if (e.number.size() > kPbDialField || bytes.size() > kPbNameField)
            return ControlReply::Failure("the number or the name does not fit its field");
        e.name = bytes;
        state.Modify(
            [&](ScenarioData& data) { BookOf(data, w[2])[static_cast<uint32_t>(slot)] = e; });
        return ControlReply::Success();
    }
    if (w.size() == 3 && w[1] == "list" && book) {
        ScenarioData data = state.Snapshot();
        std::string out;
        for (const auto& [slot, e] : BookOf(data, w[2])) {
            out += std::to_string(slot) + " type=" + std::to_string(e.numberType) +
                   " number=" + e.number + " name=" + Hex(e.name) +
                   "\n";
        }
        return ControlReply::Success(out);
    }
    if (w.size() == 3 && w[1] == "clear" && book) {
        state.Modify([&](ScenarioData& data) { BookOf(data, w[2]).clear(); });
        return ControlReply::Success();
    }
    return ControlReply::Failure("usage: pb add|list|clear usim|modem ... (see help)");
}

}  // namespace zsim
