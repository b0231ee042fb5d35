// Where the main window puts its controls over skin 129: the skin leaves
// room for them, and the contact sheet's mock places the pictures there.
#pragma once

#include <QRect>

namespace art::layout {

inline constexpr QRect kWindow{0, 0, 340, 248};
inline constexpr int kCornerRadius = 16;

inline constexpr QRect kLogo{16, 10, 143, 28};
inline constexpr QPoint kCloseButton{300, 10};
inline constexpr QPoint kMinimiseButton{284, 10};
inline constexpr QPoint kConnectButton{280, 42};
inline constexpr QPoint kSettingsButton{280, 77};
inline constexpr QPoint kThirdButton{280, 112};

inline constexpr QPoint kNetworkMode{36, 48};
inline constexpr QPoint kSignal{55, 48};
inline constexpr QPoint kCall{86, 48};
inline constexpr QPoint kMessage{105, 48};
inline constexpr QPoint kUsim{129, 48};
inline constexpr QPoint kCharge{250, 200};

inline constexpr QRect kStatusText{36, 70, 224, 90};
inline constexpr QRect kMessageLine{30, 164, 224, 15};
inline constexpr QRect kInfoLine{30, 184, 224, 15};
inline constexpr QRect kDialUpLine{60, 200, 190, 14};
inline constexpr QRect kProgressBar{28, 227, 244, 5};

// The dark display that holds the indicators and every status label.
inline constexpr QRect kDisplay{26, 42, 247, 179};

}  // namespace art::layout
