// The rows of the database that mirror the USIM: messages of the USIM box
// and contacts of the USIM group. They are dropped whenever the USIM may
// have changed (start-up, window destruction, the modem coming back) and
// read again from the card when needed.
#pragma once

#include <string>

namespace app {

inline constexpr int kUsimMessageStorage = 2;  // quillon_sms.storagetype
inline constexpr int kUsimContactGroup = 1;    // quillon_pbook.pbgroup

// Deletes every message row with storage type 2. False (the reason logged)
// when the database file cannot be opened or the statement fails; a
// missing file is never created.
bool DeleteUsimMessageRows(const std::string& databasePath);

// Deletes every contact row of group 1, the USIM group.
bool DeleteUsimContactRows(const std::string& databasePath);

}  // namespace app
