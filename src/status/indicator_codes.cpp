/*
 * Turns a (control, code) pair into an IndicatorDisplay value and touches no state, so the result
 * depends only on its arguments. IndicatorFor picks a helper by control id, and each helper maps
 * the code to a picture, a visibility change, a signal level or a status text through the small
 * Picture, Visibility and Text builders. A control or code the table does not cover yields a
 * default display of Kind::Nothing, which callers take as "leave the control alone".
 */
#include "status/indicator_codes.h"

#include <array>

#include "status/main_window_ids.h"

namespace app {

namespace {

IndicatorDisplay Picture(int bitmap, IndicatorVisibility visibility = IndicatorVisibility::Keep) {
    IndicatorDisplay display;
    display.kind = IndicatorDisplay::Kind::Picture;
    display.bitmap = bitmap;
    display.visibility = visibility;
    return display;
}

// Still Kind::Picture, but bitmap 0 keeps the picture already shown, so only the visibility
// changes.
IndicatorDisplay Visibility(IndicatorVisibility visibility) {
    return Picture(0, visibility);
}

IndicatorDisplay Text(const char* text) {
    IndicatorDisplay display;
    display.kind = IndicatorDisplay::Kind::StatusText;
    display.text = text;
    return display;
}

// Codes 0..31 fall into the first band, highest first, whose lowest bound the code reaches. For
// example, code 12 misses 16 and 13 and reaches 10, giving bitmap 186 at level 3. Code 153 is
// handled before the range check.
IndicatorDisplay Signal(int code) {
    struct Band {
        int lowest;
        int bitmap;
        int level;
    };
    // Highest band first; 0..5 is the weakest.
    static constexpr std::array<Band, 6> kBands{{
        {16, 185, 5},
        {13, 187, 4},
        {10, 186, 3},
        {8, 188, 2},
        {6, 184, 1},
        {0, 141, 0},
    }};
    IndicatorDisplay display;
    if (code == kSignalNoNetwork) {
        display = Picture(191);
        display.signalLevel = 0;
        return display;
    }
    // Any other code outside 0..31 gives Kind::Nothing, so the signal indicator keeps what it
    // shows.
    if (code < 0 || code > 31) return display;
    for (const Band& band : kBands) {
        if (code >= band.lowest) {
            display = Picture(band.bitmap);
            display.signalLevel = band.level;
            return display;
        }
    }
    return display;
}

IndicatorDisplay Call(int code) {
    switch (code) {
        case 0:
            return Picture(143);
        case 1:
            return Picture(145);
        case 128:
            return Visibility(IndicatorVisibility::Shown);
        case 129:
            return Visibility(IndicatorVisibility::Hidden);
        default:
            return {};
    }
}

IndicatorDisplay Message(int code) {
    static constexpr std::array<int, 3> kBitmaps{144, 223, 222};
    if (code == 0) return Visibility(IndicatorVisibility::Hidden);
    // Code 1..3 indexes the table at code - 1 and also shows the control. For example, code 2
    // gives bitmap 223.
    if (code >= 1 && code <= 3) return Picture(kBitmaps[code - 1], IndicatorVisibility::Shown);
    return {};
}

IndicatorDisplay Charge(int code) {
    static constexpr std::array<int, 4> kBitmaps{225, 226, 228, 227};
    if (code == 0) return Visibility(IndicatorVisibility::Hidden);
    // The table is not in ascending order: code 3 gives 228 and code 4 gives 227.
    if (code >= 1 && code <= 4) return Picture(kBitmaps[code - 1], IndicatorVisibility::Shown);
    return {};
}

// Every code, kNetworkModeNone (4) included, yields a picture: anything other than 1..3 draws 275.
IndicatorDisplay NetworkMode(int code) {
    switch (code) {
        case 1:
            return Picture(262);
        case 2:
            return Picture(263);
        case 3:
            return Picture(264);
        default:
            return Picture(275);
    }
}

IndicatorDisplay StatusText(int code) {
    switch (code) {
        case kStatusNoService:
            return Text(kNoServiceText);
        case kStatusBanner:
            return Text(kProductBanner);
        case kStatusBlank:
            return Text(kBlankStatusText);
        case kStatusResetQuestion:
            return Text(kResetQuestion);
        case kStatusInitialising:
            return Text(kInitialisingText);
        // The text stays empty here; the caller substitutes the provider name when it sees
        // networkName.
        case kStatusNetworkName: {
            IndicatorDisplay display = Text("");
            display.networkName = true;
            return display;
        }
        default:
            return {};  // 1 and unknown codes leave the text alone
    }
}

}  // namespace

// The status text is reached through ctl::kStatusTextIndicator (1); IndicatorView routes it to
// ShowStatusText before it ever calls this.
IndicatorDisplay IndicatorFor(int control, int code) {
    switch (control) {
        case ctl::kSignal:
            return Signal(code);
        case ctl::kCall:
            return Call(code);
        case ctl::kMessage:
            return Message(code);
        case ctl::kCharge:
            return Charge(code);
        case ctl::kNetworkMode:
            return NetworkMode(code);
        case ctl::kStatusTextIndicator:
            return StatusText(code);
        default:
            // 1078, 1082, 1088, 1090 and 1177 have no display of their own;
            // the status text is known by 1 only, not by its label's 1012.
            return {};
    }
}

}  // namespace app
