// The settings panel's rules that need no window: which page a tab opens
// (and why not), the PIN entry checks, the PIN page's state text and the
// usage and version lines of the About page. The panel (gui/settings)
// asks these and only draws the answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

enum class Page : int {
    About = 1,
    Basic = 2,
    Usim = 3,
    User = 4,
    Advance = 5,
    Engineering = 7,
    UsimFiles = 8,
};

// All five engineering values read.
inline constexpr uint8_t kAllEngineeringValues = 0x1F;

// What the panel knows of the modem when a tab is pressed.
struct PanelConditions {
    bool workerRunning = false;
    bool usimPresent = false;
    bool usimInvalid = false;
    bool dataConnectionUp = false;  // call state 5
    uint8_t engineeringValuesRead = 0;
    bool accessCodeAccepted = false;
};

enum class TabRefusal {
    None,            // the page opens
    Silent,          // nothing happens
    DataConnection,  // "데이터 접속 중에는 설정 할 수 없습니다..."
    FetchingValues,  // "정보를 가져오는 중입니다..."
};

struct TabDecision {
    Page shown;  // the page to show when the refusal is None
    TabRefusal refusal;
};

// A tab press. With the worker stopped every page but About and User falls
// back to About.
TabDecision DecideTab(Page requested, const PanelConditions& conditions);

// The "ETC" and "EF Profile" tabs ask for the access code (mode 0) when
// everything else about them would let them open; an accepted code shows
// the page. Otherwise the tab refuses as DecideTab says, without asking.
bool AsksAccessCode(Page requested, const PanelConditions& conditions);

inline constexpr const char* kDataConnectionTabRefusal =
    "데이터 접속 중에는 설정 할 수 없습니다.\n데이터 접속을 종료 후 설정하여 주십시요. ";
inline constexpr const char* kFetchingValues = "정보를 가져오는 중입니다. 잠시만 기다려 주십시요";
inline constexpr const char* kDataConnectionApplyRefusal =
    "데이터 접속 중에는 설정을 할 수 없습니다.\n데이터 접속을 종료하신 후 설정하여 주시기 "
    "바랍니다.";
inline constexpr const char* kApplied = "설정 되었습니다.";
inline constexpr const char* kApplyError = "설정오류";
inline constexpr const char* kTickItems = "설정할 항목에 체크표시 하세요.";
inline constexpr const char* kApnRequired = "APN 필드에 값을 기록 해야 합니다.!!";

// PIN page texts.
inline constexpr const char* kPinChange = "PIN 암호변경";
inline constexpr const char* kPinLock = "PIN 잠그기";
inline constexpr const char* kPinUnlock = "PIN 해지하기";
inline constexpr const char* kPinChangeNeedsLock =
    "PIN 번호 변경은 PIN 잠금이 설정 되어있어야 변경이 가능합니다..";
inline constexpr const char* kNoUsim =
    "\nUSIM이 장착되어 있는지\n확인해 주십시요.\n\nUSIM 삽입 후에는\n모뎀을 리셋하여 주십시요.";
inline constexpr const char* kPinLength = "PIN 코드는 4~8자리 입니다";
inline constexpr const char* kPinCharacters =
    "PIN 코드를 잘못 입력 하셨습니다.\n(PIN 코드는 0123456789*# 만 사용할 수 있습니다.)";
inline constexpr const char* kNewPinsDiffer = "변경하시려는 입력된 PIN 값이 서로 다릅니다.";
inline constexpr const char* kAlreadyLocked = "이미 PIN 잠금이 되어있습니다.";
inline constexpr const char* kAlreadyUnlocked = "이미 PIN 잠금이 해지 되어있습니다.";

// The PIN combo's entries, in their order.
enum class PinAction : int { Change = 0, Lock = 1, Unlock = 2 };

enum class PinProblem { None, Empty, TooShort, BadCharacter };

inline constexpr size_t kMinPinLength = 4;
inline constexpr size_t kMaxPinLength = 8;

// Empty first, then the length, then the characters ("0123456789*#").
PinProblem CheckPin(std::string_view pin);
bool IsPinCharacter(char c);

// The state text of label 1182.
std::string PinStateText(bool pinEnabled, int attemptsLeft);

enum class UsageWidth { OnLoad, AfterReset };
// "%s %12d kbyte" on load, "%s %16d kbyte" after a reset; `bytes` divided
// by 1024, rounded down.
std::string UsageLine(std::string_view label, uint64_t bytes, UsageWidth width);

inline constexpr const char* kTotalUsageLabel = "전체 사용량:";
inline constexpr const char* kMonthUsageLabel = "한달 사용량:";
inline constexpr const char* kLastUsageLabel = "최종 사용량:";

inline constexpr const char* kProgramVersion = "Zanto Ver 1.08.0209";
inline constexpr const char* kHardwareVersion = "0.4a";
// "%s\nModem : SW V%s, HW V%s".
std::string VersionText(std::string_view modemSoftware);

}  // namespace settings
