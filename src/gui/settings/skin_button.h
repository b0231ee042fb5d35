// The buttons of the settings panel and its dialogs: a skin picture with its
// tool tip. The plain face (picture 179) says nothing by itself, so a button
// on it also wears its tip as its word. Without the picture in the skin the
// button is a plain push button with the tip as its text.
#pragma once

class QPushButton;
class QWidget;

namespace app {

inline constexpr int kPlainButtonFace = 179;

// Named by `id` (window tests find it so); never a default button by itself.
QPushButton* MakeSkinButton(QWidget* parent, int id, int bitmap, const char* tip);

}  // namespace app
