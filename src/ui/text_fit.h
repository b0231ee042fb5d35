// Whether a control's text fits the room its style gives the text. Dialog
// templates size controls for the fonts of the platform they were drawn on;
// with the fonts mapped here a text may need more, and a control draws what
// does not fit cut off.
#pragma once

class QWidget;

namespace zui {

// Pixels the text of `control` needs beyond the room its style leaves for
// text at its present width: 0 when it fits. Check boxes and radio buttons,
// push buttons, labels and combo boxes (the widest entry) are measured;
// other controls have no text to fit and give 0.
int MissingTextWidth(const QWidget& control);

// Widens `control` by what its text is missing; returns the pixels added.
int WidenToFitText(QWidget& control);

}  // namespace zui
