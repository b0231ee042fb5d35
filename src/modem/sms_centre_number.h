// The message-centre number as the modem wants it: the national form of a
// number stored with the country code 82, and its type of address.
#pragma once

#include <string>

namespace modem {

inline constexpr const char* kTypeOfAddressInternational = "145";
inline constexpr const char* kTypeOfAddressUnknown = "129";

struct SmsCentreAddress {
    std::string number;
    std::string typeOfAddress;  // three ASCII digits
};

// A leading "+82" becomes "0", then a leading "82" becomes "0"; the type is
// international when the stored text begins with "+".
SmsCentreAddress NormaliseSmsCentre(const std::string& stored);

}  // namespace modem
