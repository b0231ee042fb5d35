/*
 * Writes or removes the phonebook entry for the modem through the RAS client. Both functions first
 * look the modem up among the dial-up devices and do nothing without it.
 */
#include "dialup/dial_up_entry.h"

#include "log/debug_log.h"
#include "ras/ras_errors.h"

namespace dialup {

bool CreateDialUpEntry(RasClient* client, const DialUpAccount& account, std::string& deviceName,
                       std::string& statusText) {
    if (!client) return false;
    // Cleared so a name passed in is never taken for the modem's.
    deviceName.clear();
    if (client->FindModemDevice(deviceName) == 0) {
        DebugLog(LEVEL_RAS, "createdialupentry error ");
        return false;
    }
    const uint32_t created =
        client->CreateEntry(account.entryName, kModemDeviceType, deviceName, kNetProtocolTcpIp,
                            kFramingPpp, account.phoneNumber);
    // Only an existing entry takes the update; any other create result goes on to the option step,
    // which decides the outcome.
    if (created == ras::kAlreadyExists &&
        !client->UpdateEntryDevice(account.entryName, deviceName, account.phoneNumber)) {
        statusText.clear();
        return false;
    }
    if (client->SetEntryOption(account.entryName, kEntryOptions, OptionSwitch::On) !=
        ras::kSuccess) {
        statusText.clear();
        return false;
    }
    client->SetDialParams(account.entryName, account.userName, account.password);
    return true;
}

bool DeleteDialUpEntry(RasClient* client, const std::string& entryName) {
    if (!client) return false;
    std::string deviceName;
    if (client->FindModemDevice(deviceName) == 0) {
        DebugLog(LEVEL_RAS, "DeleteDialUpEntr error");
        return false;
    }
    // The delete's own result is not looked at: the function returns true once the modem is found.
    client->DeleteEntry(entryName);
    return true;
}

}  // namespace dialup
