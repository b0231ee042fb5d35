// zanto-console --database: once the worker polls, the messaging panel's
// synchronisation (USIM box, modem memory, USIM phone book) and a print of
// what the table then holds.
#pragma once

#include "session/modem_session.h"

namespace app {

// False when the worker did not reach its status poll in time.
bool SyncAndPrintStores(session::ModemSession& session);

}  // namespace app
