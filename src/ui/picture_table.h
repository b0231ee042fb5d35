// Every picture the windows load by number, with the size it is drawn for.
// The artwork generator (tools/make_assets) writes exactly these files and
// checks them against this table; the resource loader and its tests read it.
// Plain data only, so the generator can use it without linking the windows.
//
// Files (under assets/, compiled in as ":/"): bitmaps/<id>.png; icons/<id>.png
// at an icon's first size and icons/<id>-<size>.png at its other sizes.
#pragma once

#include <array>

namespace zui {

// Skins are shaped by this colour: pixels of exactly RGB(3,1,1) lie outside
// the window. Stored in memory as B,G,R = 01,01,03, i.e. the key value 0x030101.
inline constexpr int kSkinKeyRed = 3;
inline constexpr int kSkinKeyGreen = 1;
inline constexpr int kSkinKeyBlue = 1;

struct BitmapEntry {
    int id;
    int width;  // whole bitmap; a button strip holds three frames side by side
    int height;
    const char* role;
};

// Button strips: frame 0 normal, 1 hover, 2 pressed (also the current-page look).
inline constexpr int kButtonFrameCount = 3;
inline constexpr int kSmallButtonFrame = 14;  // close and minimise, square
inline constexpr int kLargeButtonFrameWidth = 48;
inline constexpr int kLargeButtonFrameHeight = 30;
// The PIN dialog's worded buttons ("Verify", "Exit").
inline constexpr int kDialogButtonFrameWidth = 56;
inline constexpr int kDialogButtonFrameHeight = 24;
// The PIN dialog's background, stretched over the dialog in either mode.
inline constexpr int kPinDialogBackgroundWidth = 230;
inline constexpr int kPinDialogBackgroundHeight = 210;

// The settings panel (dialog 130): its skin, page tabs and worded buttons.
// The plain face 179 is stretched to each button's size.
inline constexpr int kSettingsPanelWidth = 345;
inline constexpr int kSettingsPanelHeight = 340;
inline constexpr int kPanelTabFrameWidth = 46;
inline constexpr int kPanelTabFrameHeight = 28;
inline constexpr int kPanelButtonFrameWidth = 60;
inline constexpr int kPanelButtonFrameHeight = 26;

inline constexpr std::array kBitmaps{
    BitmapEntry{129, 340, 248, "main window skin"},
    BitmapEntry{150, 3 * kSmallButtonFrame, kSmallButtonFrame, "close button"},
    BitmapEntry{151, 3 * kSmallButtonFrame, kSmallButtonFrame, "minimise button"},
    BitmapEntry{152, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "connect button"},
    BitmapEntry{153, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "disconnect button"},
    BitmapEntry{154, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "call button"},
    BitmapEntry{155, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "messages button"},
    BitmapEntry{156, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "settings button"},
    BitmapEntry{157, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "phone book button"},
    BitmapEntry{269, 3 * kLargeButtonFrameWidth, kLargeButtonFrameHeight, "reset button"},
    BitmapEntry{141, 31, 19, "signal level 0"},
    BitmapEntry{184, 31, 19, "signal level 1"},
    BitmapEntry{188, 31, 19, "signal level 2"},
    BitmapEntry{186, 31, 19, "signal level 3"},
    BitmapEntry{187, 31, 19, "signal level 4"},
    BitmapEntry{185, 31, 19, "signal level 5"},
    BitmapEntry{191, 31, 19, "no network"},
    BitmapEntry{262, 19, 19, "home network"},
    BitmapEntry{263, 19, 19, "other network (roaming)"},
    BitmapEntry{264, 19, 19, "other radio system"},
    BitmapEntry{275, 19, 19, "no network mode"},
    BitmapEntry{143, 19, 19, "call idle"},
    BitmapEntry{145, 19, 19, "call active"},
    BitmapEntry{144, 24, 19, "new message"},
    BitmapEntry{223, 24, 19, "messages need attention"},
    BitmapEntry{222, 24, 19, "message store full"},
    BitmapEntry{225, 17, 14, "charge level 1"},
    BitmapEntry{226, 17, 14, "charge level 2"},
    BitmapEntry{228, 17, 14, "charge level 3"},
    BitmapEntry{227, 17, 14, "charge level 4"},
    BitmapEntry{229, 19, 19, "USIM"},
    BitmapEntry{175, kPinDialogBackgroundWidth, kPinDialogBackgroundHeight,
                "PIN dialog background"},
    BitmapEntry{197, 3 * kDialogButtonFrameWidth, kDialogButtonFrameHeight, "verify button"},
    BitmapEntry{246, 3 * kDialogButtonFrameWidth, kDialogButtonFrameHeight, "exit button"},
    BitmapEntry{178, kSettingsPanelWidth, kSettingsPanelHeight, "settings panel skin"},
    BitmapEntry{179, 3 * kPanelButtonFrameWidth, kPanelButtonFrameHeight, "panel button face"},
    BitmapEntry{248, 3 * kPanelButtonFrameWidth, kPanelButtonFrameHeight, "panel close button"},
    BitmapEntry{245, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab About"},
    BitmapEntry{243, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab Basic"},
    BitmapEntry{241, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab USIM"},
    BitmapEntry{240, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab user"},
    BitmapEntry{242, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab Advance"},
    BitmapEntry{244, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab ETC"},
    BitmapEntry{266, 3 * kPanelTabFrameWidth, kPanelTabFrameHeight, "settings tab EF Profile"},
};

// Signal-bar bitmaps by level 0..5 (the numbering is not in level order).
inline constexpr std::array kSignalBitmapByLevel{141, 184, 188, 186, 187, 185};
inline constexpr int kNoNetworkSignalBitmap = 191;

struct IconEntry {
    int id;
    std::array<int, 3> sizes;  // square edge lengths; sizes[0] is the base file, 0 = unused
    const char* role;
};

inline constexpr std::array kIcons{
    IconEntry{128, {32, 16, 48}, "program"},
    IconEntry{217, {16, 32, 0}, "tray at creation"},
    IconEntry{252, {16, 32, 0}, "tray, connected, signal 0"},
    IconEntry{253, {16, 32, 0}, "tray, connected, signal 1"},
    IconEntry{254, {16, 32, 0}, "tray, connected, signal 2"},
    IconEntry{255, {16, 32, 0}, "tray, connected, signal 3"},
    IconEntry{256, {16, 32, 0}, "tray, connected, signal 4"},
    IconEntry{257, {16, 32, 0}, "tray, connected, signal 5"},
    IconEntry{258, {16, 32, 0}, "tray, not connected"},
    IconEntry{259, {16, 32, 0}, "tray, no network"},
};

// The logo is a file beside the executable, not a resource.
inline constexpr const char* kLogoFileName = "Zantologo.bmp";
inline constexpr int kLogoWidth = 143;
inline constexpr int kLogoHeight = 28;

}  // namespace zui
