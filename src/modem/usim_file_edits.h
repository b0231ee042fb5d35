// The edits the USIM file page makes to the kept images before it writes
// them: a preferred network added or deleted (nothing is sent until Set EF)
// and the message centre typed by the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modem/usim_file_views.h"

namespace modem::usim_files {

inline constexpr size_t kMaxPlmnActLines = 15;

enum class AddOutcome {
    Added,
    ListFull,     // the list holds 15 lines already; the image is unchanged
    CodeMissing,  // MCC or MNC empty; the image is unchanged
};

// Stores a preferred network at position `listedLines` (the list's line
// count) and makes the count one more. Slot k of the MCC (and of the MNC,
// slots 3 to 5) is character k minus '0', 0xF past the text's end; only
// the first three characters of each count.
AddOutcome AddPlmnActEntry(PlmnActImage& image, size_t listedLines, std::string_view mcc,
                           std::string_view mnc, uint16_t accessTechnology);

// Empties the entry at `line` (0xFF), then moves the entries that are in
// use (first slot not 0xFF) to the front in their order and counts them.
// False (image unchanged) for a line past the 15 entries.
bool DeletePlmnActEntry(PlmnActImage& image, size_t line);

enum class CentreOutcome { Stored, TooLong };
// The typed centre: a leading "+" is dropped and makes the number
// international (0x91), else 0x80; both "set" flags 1, the length that of
// the digits; the rest of the address field is zero so no digit of an
// older, longer number stays behind. More than 32 digits: TooLong, the
// image is unchanged.
CentreOutcome StoreMessageCentre(SmspImage& image, std::string_view text);

}  // namespace modem::usim_files
