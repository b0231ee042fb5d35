// The modem's answers as lines for the output pane. The modem ends its lines
// with "\r\n" and its echo with "\r" ("AT\r\r\nOK\r\n"); an edit control of
// the platform the terminal was made for breaks lines at "\r\n" and "\r\r\n"
// and shows nothing for a lone "\r". The same is done here, and a lone "\n"
// breaks the line too, so that nothing the modem sends runs together.
#pragma once

#include <string>

namespace atterm {

// `raw` with each line end ("\r\r\n", "\r\n", "\n") made one "\n" and lone
// "\r" dropped.
std::string DisplayLines(const std::string& raw);

}  // namespace atterm
