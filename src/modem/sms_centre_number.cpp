/*
 * Turns the stored message-centre text into the number and type of address the modem takes. The
 * type is chosen from the stored text before any country-code prefix is rewritten.
 */
#include "modem/sms_centre_number.h"

namespace modem {

namespace {

void ReplacePrefix(std::string& text, const std::string& prefix, const std::string& with) {
    if (text.compare(0, prefix.size(), prefix) == 0) text.replace(0, prefix.size(), with);
}

}  // namespace

SmsCentreAddress NormaliseSmsCentre(const std::string& stored) {
    SmsCentreAddress address;
    address.typeOfAddress = (!stored.empty() && stored.front() == '+') ? kTypeOfAddressInternational
                                                                       : kTypeOfAddressUnknown;
    address.number = stored;
    ReplacePrefix(address.number, "+82", "0");
    // Example: "+8210" already became "010" above, so this step no longer matches it. "8210"
    // becomes "010" here, with type 129.
    ReplacePrefix(address.number, "82", "0");
    return address;
}

}  // namespace modem
