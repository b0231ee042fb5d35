// Numbers of the main window (dialog 102): its controls, timers, window
// messages and side panels. Plain constants, shared by the window, its
// display tables and the tests.
#pragma once

#include <cstdint>

#include "modem/main_view.h"

namespace app {

inline constexpr int kMainDialogId = 102;
inline constexpr int kMainSkinBitmap = 129;
inline constexpr int kProgramIcon = 128;
inline constexpr int kMainWidth = 340;
inline constexpr int kMainHeight = 248;

namespace ctl {
// Buttons.
inline constexpr int kClose = 1194;
inline constexpr int kMinimise = 1041;
inline constexpr int kConnect = 1000;
inline constexpr int kDisconnect = 1002;
inline constexpr int kSettings = 1007;
inline constexpr int kNumberRegistration = 1010;
inline constexpr int kReset = 1001;
inline constexpr int kDialPad = 1038;
inline constexpr int kMessaging = 1071;
inline constexpr int kPhoneBook = 1073;
inline constexpr int kHiddenButton = 1118;
// Labels.
inline constexpr int kStatusText = 1012;
inline constexpr int kInfoLine = 1175;
inline constexpr int kMessageLine = 1180;
inline constexpr int kDialUpLine = 1102;
// Pictures.
inline constexpr int kSignal = 1080;
inline constexpr int kNetworkMode = 1093;
inline constexpr int kCall = 1086;
inline constexpr int kMessage = 1084;
inline constexpr int kUsim = 1177;
inline constexpr int kService = 1082;
inline constexpr int kBattery = 1078;
inline constexpr int kConnectionIcon = 1088;
inline constexpr int kNetworkIcon = 1090;
inline constexpr int kCharge = 1186;
// Others.
inline constexpr int kProgressBar = 1214;
inline constexpr int kHiddenEdit = 1097;
inline constexpr int kAnchor = 1004;
// The number ShowIndicator knows the status text by.
inline constexpr int kStatusTextIndicator = 1;
}  // namespace ctl

namespace timer {
inline constexpr int kBanner = 101;
inline constexpr int kCallDuration = 104;
inline constexpr int kReconnect = 105;
inline constexpr int kRestore = 109;
inline constexpr int kQuit = 112;
inline constexpr int kExit = 113;
inline constexpr int kDialUpRestart = 114;
inline constexpr int kSimReal = 115;
inline constexpr int kDropUsimRows = 299;
inline constexpr int kClock = 9999;
}  // namespace timer

// Private window messages the main window handles (0x5FC is kMsgShowWindow
// of application.h, 0x5F9 the engine's request message).
using modem::kMsgMainRequest;
inline constexpr uint32_t kMsgPukDialog = 0x5FD;

// Codes of message 0x5F9.
namespace request {
inline constexpr uint64_t kPhoneBookPicker = 1;
inline constexpr uint64_t kMessagingSecondary = 2;
inline constexpr uint64_t kCallContact = 3;
inline constexpr uint64_t kRecipients = 5;
inline constexpr uint64_t kPresenceChanged = 6;
inline constexpr uint64_t kNetworkSelection = 11;
inline constexpr uint64_t kReadUsimPhoneBook = 97;
inline constexpr uint64_t kTransparency = 102;
}  // namespace request

// Side panels (PanelView).
enum class Panel : int { None = 0, DialPad = 1, Messaging = 2, PhoneBook = 3, Settings = 4 };
// UserActiveView(0, mode) leaves the settings window open with this mode.
inline constexpr int kKeepSettingsOpen = 0x1000;

// RasState of the dial-up thread.
enum class RasState : int { Dialling = 1, Connected = 2, Idle = 4 };

}  // namespace app
