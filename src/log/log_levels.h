// Level bits of the diagnostic log.
#pragma once

#include <cstdint>

enum LogLevel : uint32_t {
    LEVEL_ST = 0x001,    // state and results of operations
    LEVEL_ERR = 0x002,   // errors, failed modem transactions
    LEVEL_RAS = 0x004,   // dial-up connection
    LEVEL_SIM = 0x008,   // USIM and PIN state
    LEVEL_NOTI = 0x010,  // device presence and registry notifications
    LEVEL_SMS = 0x020,   // short messages
    LEVEL_DM = 0x040,    // diagnostic commands and user-interface events
    LEVEL_PB = 0x080,    // phone book
    LEVEL_STU = 0x100,   // the periodic status dump
    LEVEL_DB = 0x200,    // database work
    LEVEL_COM = 0x400,   // serial port and transaction errors
};
