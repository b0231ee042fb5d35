// What ShowIndicator draws for a control and a code: the picture, its
// visibility, the signal level, or the status text. A pure table, so the
// window has one place that decides and the tests can walk it.
#pragma once

#include <string>

namespace app {

enum class IndicatorVisibility { Keep, Shown, Hidden };

struct IndicatorDisplay {
    enum class Kind { Nothing, Picture, StatusText };
    Kind kind = Kind::Nothing;
    int bitmap = 0;  // picture to show; 0 keeps the one shown
    IndicatorVisibility visibility = IndicatorVisibility::Keep;
    int signalLevel = -1;      // signal bars only: 0..5
    std::string text;          // status text
    bool networkName = false;  // status text: show the network name instead of `text`
};

// Status texts of ShowIndicator on the status text.
inline constexpr const char* kNoServiceText = "No Service!";
inline constexpr const char* kProductBanner = "\n\nZanto";
inline constexpr const char* kBlankStatusText = " ";
inline constexpr const char* kResetQuestion =
    "모뎀을 리셋합니다.\n모뎀이 리셋이 되면 \n인터넷 연결이 끊어지게 됩니다.\n계속 진행 "
    "하시겠습니까?";
inline constexpr const char* kInitialisingText = "\n모뎀 초기화 중...";

// Status-text codes.
inline constexpr int kStatusNoService = 0;
inline constexpr int kStatusUnchanged = 1;
inline constexpr int kStatusBanner = 2;
inline constexpr int kStatusBlank = 3;
inline constexpr int kStatusResetQuestion = 4;
inline constexpr int kStatusInitialising = 5;
inline constexpr int kStatusNetworkName = 6;

// Signal codes with a meaning of their own.
inline constexpr int kSignalNoNetwork = 153;
inline constexpr int kNoNetworkLevel = 6;

// The display for (control, code); Kind::Nothing for a control or a code
// outside the table.
IndicatorDisplay IndicatorFor(int control, int code);

}  // namespace app
