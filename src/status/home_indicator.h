// The network mode indicator (1093): home network, another network, or no
// network, decided from a status reply's system mode and serving network
// code, the USIM's home network and whether a network search is under way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Codes of the network mode indicator.
inline constexpr int kNetworkModeHome = 1;
inline constexpr int kNetworkModeOther = 2;
inline constexpr int kNetworkModeSystem3 = 3;  // sys_mode 3
inline constexpr int kNetworkModeNone = 4;

// Network codes: three country digits, three network digits, one per slot,
// 0xF for an empty slot.
using NetworkDigits = std::array<uint8_t, 6>;

// How the USIM tells its home network (usimNetworkClass).
enum class UsimHome { OperatorNetwork, OwnDigits, Unknown };
UsimHome UsimHomeFromClass(int usimNetworkClass);

struct HomeIndicatorInputs {
    bool networkListValid = true;  // false while a network search runs
    uint8_t sysMode = 0;
    NetworkDigits servingNetwork{};  // ons_record
    int usimNetworkClass = 0;
    NetworkDigits usimHomeNetwork{};  // from the owner-number record
};

struct HomeIndicatorDecision {
    std::optional<int> networkMode;  // empty: the indicator stays as it is
    bool signalToZero = false;       // a search runs: the signal shows 0 too
};

HomeIndicatorDecision DecideHomeIndicator(const HomeIndicatorInputs& inputs);

// A network code as text: each slot its digit, an empty slot a space
// ("45008 " for a two-digit network code).
std::string NetworkCodeText(const NetworkDigits& digits);

}  // namespace app
