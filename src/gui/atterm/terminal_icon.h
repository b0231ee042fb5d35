// The terminal's window icon (icon 128), drawn rather than loaded: a small
// dark screen with a prompt.
#pragma once

#include <QIcon>

namespace atterm {

QIcon TerminalIcon();

}  // namespace atterm
