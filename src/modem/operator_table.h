// The operator name table: a network code (country code and network code as
// numbers) and the operator's short name. The rows are generated
// (operator_table.cpp, by scripts/make-operator-table.py) and sorted by code.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace modem {

struct OperatorEntry {
    uint32_t mcc;
    uint32_t mnc;
    const char* shortName;  // ASCII, 2 to 23 characters
};

constexpr bool CodeBefore(const OperatorEntry& a, const OperatorEntry& b) {
    return a.mcc != b.mcc ? a.mcc < b.mcc : a.mnc < b.mnc;
}

// Strictly ascending, so each code has one row.
template <size_t N>
constexpr bool IsSortedByCode(const OperatorEntry (&rows)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (!CodeBefore(rows[i - 1], rows[i])) return false;
    return true;
}

std::span<const OperatorEntry> OperatorTable();

// The short name of a network given as digit slots, one digit (0 to 9) per
// byte and 0xF for an empty slot: three for the country code, three for the
// network code, whose third slot is empty for a two-digit network code.
// "" when the code is malformed or not in the table.
std::string LookupOperatorName(const uint8_t mccDigits[3], const uint8_t mncDigits[3]);

}  // namespace modem
