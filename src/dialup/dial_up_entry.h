// The phonebook entry exists only while the program connects: made (or
// brought up to date) before each dial, deleted at start and after every
// connection.
#pragma once

#include <string>

#include "dialup/ras_client.h"

namespace dialup {

// The account the connect button dials with.
struct DialUpAccount {
    std::string entryName;
    std::string phoneNumber;
    std::string userName;
    std::string password;
};

// Makes the entry for the modem found among the dial-up devices (or updates
// the device and number of an existing one), sets its options and stores
// the account. False without a client or a modem, or when the entry cannot
// be written; `statusText` is cleared when the entry could not be set up.
bool CreateDialUpEntry(RasClient* client, const DialUpAccount& account, std::string& deviceName,
                       std::string& statusText);
// False without a client or without the modem among the devices.
bool DeleteDialUpEntry(RasClient* client, const std::string& entryName);

}  // namespace dialup
