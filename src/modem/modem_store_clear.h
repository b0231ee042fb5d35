// The modem's own message store emptied when the program is closed, on the
// diagnostic link directly: the worker has stopped by then.
#pragma once

#include "modem/modem_link.h"

namespace modem {

// Sends both delete-store requests (storage 3, selectors 1 and 2), opening
// the link first when it is closed and closing it again afterwards. The
// replies are not examined. False when the link could not be opened.
bool ClearModemStore(ModemLink& link, const LinkSettings& settings);

}  // namespace modem
