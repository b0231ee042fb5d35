// Every section, key, type, buffer size and default of "HSDPA.INI".
// Call sites name an entry of this catalogue instead of spelling section,
// key or default, so that each default is written once. Where readers pass
// different defaults or buffer sizes, each reader has its own entry.
#pragma once

#include <cstddef>

namespace settings {

inline constexpr const char* kFileName = "HSDPA.INI";

// The operator's message-centre number and the default APN.
inline constexpr const char* kOperatorMessageCentre = "01090490100";
inline constexpr const char* kDefaultApn = "web.ondrel.net";

struct StringKey {
    const char* section;
    const char* key;
    size_t bufferSize;  // bytes including the terminator
    const char* defaultValue;
};

struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
};

// Dial-up account.
inline constexpr StringKey kUserName{"username", "text", 64, ""};
inline constexpr StringKey kPassword{"password", "text", 64, ""};
inline constexpr StringKey kPhoneNumberAtStartup{"phonenumber", "text", 64, "*98#"};
inline constexpr StringKey kPhoneNumberInSettingsWindow{"phonenumber", "text", 64, ""};

// Message centre: the worker's reader when it sets the centre in the modem,
// and its check for a stored centre after reading versions.
inline constexpr StringKey kSmsCentreForSetting{"smsname", "text", 36, kOperatorMessageCentre};
inline constexpr StringKey kSmsCentreStored{"smsname", "text", 36, ""};

inline constexpr StringKey kApnInSettingsWindow{"APN", "text", 64, kDefaultApn};
inline constexpr StringKey kApnInWorker{"APN", "text", 100, kDefaultApn};

// Link settings.
inline constexpr StringKey kComPort{"comport", "num", 64, "1"};
inline constexpr StringKey kBaudRate{"baudrate", "num", 64, "115200"};

// USIM PIN state. The codes themselves never go to the file (they pass in
// memory); only the attempts left and the lock state are kept here.
inline constexpr const char* kDefaultPin = "7415";
inline constexpr IntKey kPinAttemptsInSettingsWindow{"chv1_cnt", "num", 3};
inline constexpr IntKey kUnblockAttempts{"chv1_cnt", "num", 10};
inline constexpr StringKey kPinAttemptsText{"chv1_cnt", "num", 64, ""};
inline constexpr IntKey kPinEnabled{"chv_enable", "num", 0};

// Network and engineering.
inline constexpr IntKey kBandPreference{"frc", "text", 1};
inline constexpr StringKey kManualNetworkSelection{"plmnmaual", "text", 64, "0"};
inline constexpr IntKey kShowNetworkName{"plmnview", "text", 0};

// Program folder, ending with "/".
inline constexpr StringKey kProgramFolder{"Curdir", "dir", 260, ""};

// Values learnt from the modem.
inline constexpr StringKey kSoftwareVersion{"Hw", "ver", 64, ""};
inline constexpr StringKey kBuildString{"binver", "text", 64, ""};
inline constexpr StringKey kOwnNumber{"min", "text", 255, ""};

// 1: the main window shows its dial pad, messaging and phone book buttons,
// which it otherwise keeps hidden.
inline constexpr IntKey kShowPanelButtons{"panelbuttons", "num", 0};

inline constexpr IntKey kPhoneBookEncoding{"pbencoding", "encoding", 0};
inline constexpr StringKey kUserFlag{"userflag", "num", 64, "0"};

}  // namespace settings
