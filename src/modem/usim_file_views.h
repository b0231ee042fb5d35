// What the USIM file page shows of the file images the worker keeps
// (ModemRecords): list lines of the preferred networks, the service tables
// and the forbidden networks, and the message centre's number. The images
// come from the card, so every count is bounded by what its layout holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modem/modem_state.h"

namespace modem::usim_files {

using PlmnActImage = std::array<uint8_t, kPlmnActRecordSize>;
using SmspImage = std::array<uint8_t, kSmspRecordSize>;
using ServiceTableImage = std::array<uint8_t, kServiceTableRecordSize>;
using FplmnImage = std::array<uint8_t, kFplmnRecordSize>;

// The files of the page's file combo, in its order.
enum class UsimFile : int { PlmnAct = 0, Smsp, ServiceTable, EnabledServices, Fplmn };
inline constexpr std::array<const char*, 5> kFileNames = {"EF plmnwact", "EF smsp", "EF ust",
                                                          "EF est", "EF fplmn"};

// Access technologies of a preferred network, and the access-technology
// combo's entries in its order.
enum AccessTechnology : uint16_t { kGsm = 1, kGsmCompact = 2, kUmts = 4 };
inline constexpr std::array<const char*, 3> kAccessTechnologyNames = {"GSM", "GSM COMPACT", "UMTS"};
// An entry the list leaves out.
inline constexpr uint16_t kSkippedAccessTechnology = 0x00FF;

// "GSM", "GSM COMPACT", "UMTS", else "Unknown".
const char* AccessTechnologyName(uint16_t technology);
// The value of combo entry `entry` (0 GSM, 1 GSM COMPACT, 2 UMTS); 0 for no
// entry chosen.
uint16_t AccessTechnologyOfEntry(int entry);

// A digit slot as shown: the digit, a space for an empty slot (0xF, or 0xFF
// of an unused entry), "?" for anything else the card holds.
char DigitSlotText(uint8_t slot);

// "%s:%s": access technology and six slots, for each of the first `count`
// entries (at most 15) that is not marked skipped.
std::vector<std::string> PlmnActLines(const PlmnActImage& image);

// The message centre's digits up to the first terminator or control byte,
// "+" in front of an international number (type 0x91).
std::string MessageCentreText(const SmspImage& image);

struct ServiceLine {
    int service;       // 1 to kLastListedService
    std::string text;  // "%s : %s": name, "Enable" or "Disable"
};
// Each service the table covers (its byte count, at most 20), up to the
// last listed service.
std::vector<ServiceLine> ServiceTableLines(const ServiceTableImage& image);

// "EF fplmn %d, %s" for each of the first `count` entries (at most 10).
std::vector<std::string> FplmnLines(const FplmnImage& image);

}  // namespace modem::usim_files
