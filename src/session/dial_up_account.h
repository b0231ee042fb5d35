// The dial-up account and link settings as read from "HSDPA.INI" when the
// session starts; the connect button and the dial-up client use them.
#pragma once

#include <string>

namespace session {

inline constexpr const char* kDialUpEntryName = "Ondrel NetWork";

struct DialUpAccount {
    std::string userName;
    std::string password;
    std::string phoneNumber;
    std::string entryName = kDialUpEntryName;
    int comPort = 1;
    int baudRate = 115200;
};

}  // namespace session
