// Scenario settings of the networks in reach and of the non-volatile items.
#include "scenario_network_fields.h"

#include <sstream>

#include "nv_family_handlers.h"
#include "scenario_field_kinds.h"

namespace zsim {

namespace {

// Any value above 9 is skipped rather than written, so only real digits show up in the text.
std::string DigitsText(const NetworkDigits& digits) {
    std::string text;
    for (uint8_t digit : digits)
        if (digit <= 9) text += static_cast<char>('0' + digit);
    return text;
}

// "MCCMNC:STATUS": five or six digits (a five-digit code has a two-digit
// network code), a status 0 to 255.
bool ParseFoundNetwork(std::string_view word, FoundNetwork& found) {
    const size_t colon = word.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view digits = word.substr(0, colon);
    if (digits.size() != 5 && digits.size() != 6) return false;
    // Every place is reset before the digits are copied in, so a five-digit code leaves its sixth
    // place as kNoDigit and not as a digit left over from an earlier value.
    found.digits.fill(kNoDigit);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        found.digits[i] = static_cast<uint8_t>(digits[i] - '0');
    }
    long long status = 0;
    // The status is the text after the colon, for example "26201:2" gives the digits 2,6,2,0,1 and
    // status 2; the range check keeps the cast to uint8_t from cutting the value.
    if (!ParseInteger(word.substr(colon + 1), status) || status < 0 || status > 255) return false;
    found.status = static_cast<uint8_t>(status);
    return true;
}

ScenarioField NetworksField() {
    ScenarioField field;
    field.name = "network.networks";
    field.help =
        "up to 5 of MCCMNC:STATUS, space-separated (status 1 available, 2 current, "
        "3 forbidden), or none";
    // The list is built apart and stored only at the end, so a bad word or too many networks
    // leaves data as it was. A "none" word is skipped wherever it stands, so "none" or an empty
    // value gives an empty list.
    field.parse = [](ScenarioData& data, std::string_view text, std::string& error) {
        std::vector<FoundNetwork> networks;
        std::istringstream words{std::string(text)};
        for (std::string word; words >> word;) {
            if (EqualsIgnoringCase(word, "none")) continue;
            FoundNetwork found;
            if (!ParseFoundNetwork(word, found)) {
                error = "'" + word + "' is not MCCMNC:STATUS (5 or 6 digits, a status 0..255)";
                return false;
            }
            networks.push_back(found);
        }
        // The count is checked only after every word has parsed, so six good words fail on the
        // count and not on a word.
        if (networks.size() > kMaxFoundNetworks) {
            error = "more than " + std::to_string(kMaxFoundNetworks) + " networks";
            return false;
        }
        data.network.networks = std::move(networks);
        return true;
    };
    // Writes the pairs back in the MCCMNC:STATUS form that parse accepts; an empty list is written
    // as "none", which parse reads back as empty.
    field.format = [](const ScenarioData& data) {
        std::string text;
        for (const FoundNetwork& found : data.network.networks)
            text += (text.empty() ? "" : " ") + DigitsText(found.digits) + ":" +
                    std::to_string(found.status);
        return text.empty() ? std::string("none") : text;
    };
    return field;
}

// "ITEM=HEX ...": the values of written items; items not listed read as
// zeros.
ScenarioField NvItemsField() {
    ScenarioField field;
    field.name = "nv.items";
    field.help = "ITEM=HEXBYTES, space-separated, each value exactly the item's size, or none";
    // Like the networks, the items are collected apart and stored only when every word is good. A
    // repeated item number keeps the last value listed, because the assignment through operator[]
    // replaces the earlier one.
    field.parse = [](ScenarioData& data, std::string_view text, std::string& error) {
        NvItems items;
        std::istringstream words{std::string(text)};
        for (std::string word; words >> word;) {
            if (EqualsIgnoringCase(word, "none")) continue;
            const size_t equals = word.find('=');
            long long item = 0;
            std::vector<uint8_t> value;
            // The item number must lie in 0..0xFFFF before it is cast to uint16_t, and the text
            // after '=' must parse as hex bytes; for example "550=0A0B" gets past this step.
            if (equals == std::string::npos || !ParseInteger(word.substr(0, equals), item) ||
                item < 0 || item > 0xFFFF || !ParseHexBytes(word.substr(equals + 1), value)) {
                error = "'" + word + "' is not ITEM=HEXBYTES";
                return false;
            }
            // NvItemSize gives nothing for an item the modem lacks; otherwise the value must have
            // exactly that many bytes, so "550=0A0B" is kept only if item 550 holds 2 bytes.
            const std::optional<size_t> size = NvItemSize(static_cast<uint16_t>(item));
            if (!size || value.size() != *size) {
                error = size ? "item " + std::to_string(item) + " holds " + std::to_string(*size) +
                                   " bytes"
                             : "the modem has no item " + std::to_string(item);
                return false;
            }
            items[static_cast<uint16_t>(item)] = std::move(value);
        }
        data.nvItems = std::move(items);
        return true;
    };
    field.format = [](const ScenarioData& data) {
        std::string text;
        for (const auto& [item, value] : data.nvItems) {
            // Any spaces between the bytes are removed, so each ITEM=HEX pair stays one word that
            // parse can split on again.
            std::string hex = FormatHexBytes(value.data(), value.size());
            std::erase(hex, ' ');
            text += (text.empty() ? "" : " ") + std::to_string(item) + "=" + hex;
        }
        return text.empty() ? std::string("none") : text;
    };
    return field;
}

}  // namespace

// The fields in the order they join the table; ChoiceField maps each listed word to its
// RegistrationOutcome, and PollCountField binds a name to the poll count the lambda returns.
std::vector<ScenarioField> NetworkFields() {
    std::vector<ScenarioField> fields;
    fields.push_back(PollCountField(
        "network.search_polls", [](auto& d) -> auto& { return d.network.searchPolls; }));
    fields.push_back(NetworksField());
    fields.push_back(ChoiceField<RegistrationOutcome>(
        "network.registration",
        {{"auto", RegistrationOutcome::Auto},
         {"registered", RegistrationOutcome::Registered},
         {"not_found", RegistrationOutcome::NotFound},
         {"refused", RegistrationOutcome::Refused}},
        [](auto& d) -> auto& { return d.network.registration; }));
    fields.push_back(PollCountField(
        "network.registration_busy_polls",
        [](auto& d) -> auto& { return d.network.registrationBusyPolls; }));
    fields.push_back(NvItemsField());
    return fields;
}

}  // namespace zsim
