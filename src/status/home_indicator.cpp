/*
 * Chooses the network indicator from the modem's mode, the serving network's digits and the USIM's
 * home class. DecideHomeIndicator first rules out an invalid list, no service and mode 3. It then
 * renders the serving digits with NetworkCodeText and looks inside them for the home code: the
 * operator's for class 0, the USIM's own digits for classes 1 to 4.
 */
#include "status/home_indicator.h"

namespace app {

namespace {

constexpr uint8_t kSysModeNoService = 0;
constexpr uint8_t kSysMode3 = 3;
constexpr uint8_t kEmptySlot = 0xF;
constexpr const char* kNoNetworkCode = "00000";
// The operator's own network.
constexpr const char* kOperatorNetwork = "99977";
constexpr int kLastClassWithOwnDigits = 4;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

UsimHome UsimHomeFromClass(int usimNetworkClass) {
    if (usimNetworkClass == 0) return UsimHome::OperatorNetwork;
    if (usimNetworkClass >= 1 && usimNetworkClass <= kLastClassWithOwnDigits)
        return UsimHome::OwnDigits;
    return UsimHome::Unknown;
}

std::string NetworkCodeText(const NetworkDigits& digits) {
    std::string text;
    for (uint8_t slot : digits) {
        // Digit slots map to characters and an empty slot to a space: {1,2,3,0xF} gives "123 ".
        if (slot <= 9)
            text += static_cast<char>('0' + slot);
        else if (slot == kEmptySlot)
            text += ' ';
        else
            text += '?';  // not a digit: matches no network
    }
    return text;
}

HomeIndicatorDecision DecideHomeIndicator(const HomeIndicatorInputs& in) {
    if (!in.networkListValid) return {kNetworkModeNone, true};
    if (in.sysMode == kSysModeNoService) return {kNetworkModeNone};
    if (in.sysMode == kSysMode3) return {kNetworkModeSystem3};

    const std::string serving = NetworkCodeText(in.servingNetwork);
    if (Contains(serving, kNoNetworkCode)) return {kNetworkModeNone};
    switch (UsimHomeFromClass(in.usimNetworkClass)) {
        case UsimHome::OperatorNetwork:
            return {Contains(serving, kOperatorNetwork) ? kNetworkModeHome : kNetworkModeOther};
        case UsimHome::OwnDigits:
            // Matching is by substring, so a USIM code "123" also counts as home inside a serving
            // text "51234".
            return {Contains(serving, NetworkCodeText(in.usimHomeNetwork)) ? kNetworkModeHome
                                                                           : kNetworkModeOther};
        case UsimHome::Unknown:
            break;
    }
    // An unknown class ends here with a default-constructed decision.
    return {};
}

}  // namespace app
