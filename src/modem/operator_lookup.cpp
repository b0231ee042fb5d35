/*
 * Turns digit-slot codes into numbers and finds the operator's short name by a binary search of
 * the table sorted by code.
 */
#include <algorithm>
#include <optional>

#include "modem/operator_table.h"

namespace modem {

namespace {

constexpr uint8_t kEmptySlot = 0xF;

bool IsDigit(uint8_t slot) {
    return slot <= 9;
}

// Digits {4,5,0} give 450; any slot above 9, the empty slot 0xF included, makes the country code
// invalid.
std::optional<uint32_t> CountryCode(const uint8_t digits[3]) {
    if (!IsDigit(digits[0]) || !IsDigit(digits[1]) || !IsDigit(digits[2])) return std::nullopt;
    return digits[0] * 100u + digits[1] * 10u + digits[2];
}

// A network code has two or three digits; only the third slot may be empty.
std::optional<uint32_t> NetworkCode(const uint8_t digits[3]) {
    if (!IsDigit(digits[0]) || !IsDigit(digits[1])) return std::nullopt;
    const uint32_t twoDigits = digits[0] * 10u + digits[1];
    // {1,2,0xF} gives 12 and {1,2,3} gives 123; an empty first or second slot was already refused
    // above.
    if (digits[2] == kEmptySlot) return twoDigits;
    if (!IsDigit(digits[2])) return std::nullopt;
    return twoDigits * 10u + digits[2];
}

}  // namespace

std::string LookupOperatorName(const uint8_t mccDigits[3], const uint8_t mncDigits[3]) {
    const auto mcc = CountryCode(mccDigits);
    const auto mnc = NetworkCode(mncDigits);
    if (!mcc || !mnc) return "";
    const std::span<const OperatorEntry> table = OperatorTable();
    const OperatorEntry key{*mcc, *mnc, nullptr};
    // lower_bound needs the table in CodeBefore order; the key's null name is only carried along
    // and never read.
    const auto it = std::lower_bound(table.begin(), table.end(), key, CodeBefore);
    if (it == table.end() || it->mcc != *mcc || it->mnc != *mnc) return "";
    return it->shortName;
}

}  // namespace modem
