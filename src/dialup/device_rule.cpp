/*
 * Picks the modem out of the dial-up devices by type and name, and tells whether a connection
 * belongs to us by its entry or device name. Comparisons that ignore case use toupper on each
 * byte.
 */
#include "dialup/device_rule.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dialup {

namespace {

constexpr std::string_view kMaker = "Velmora";

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool IsModemDevice(std::string_view type, std::string_view name) {
    // Names of seven characters or fewer, even "Velmora" itself, are refused.
    if (!EqualNoCase(type, "MODEM") || name.size() <= kMaker.size()) return false;
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("VELMORA") != std::string::npos && name.substr(0, kMaker.size()) == kMaker;
}

int FindModemDevice(const std::vector<ras::DialUpDevice>& devices, std::string& name) {
    int matches = 0;
    for (const ras::DialUpDevice& device : devices) {
        if (!IsModemDevice(device.type, device.name)) continue;
        // Later matches are counted but leave name holding the first match.
        if (matches++ == 0) name = device.name;
    }
    return matches;
}

bool IsOurConnection(std::string_view connectionEntry, std::string_view connectionDevice,
                     std::string_view entryName) {
    return EqualNoCase(connectionEntry, entryName) ||
           connectionDevice.find(kMaker) != std::string_view::npos;
}

}  // namespace dialup
