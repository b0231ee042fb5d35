/*
 * Turns the modem's radio debug-state reply into the engineering view's seven lines of text.
 * RequestDebugStateText sends the bare request header over the worker's link and receives the
 * reply into the worker-local buffer. DebugStateTextOf then screens that buffer for a refusal
 * status or a short length, and copies it into a packed DebugStateReply. DebugStateText formats
 * the reply's fields. An empty string from any of the three means there is no text to show.
 */
#include "modem/debug_state.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "log/debug_log.h"
#include "modem/command_worker.h"

namespace modem {

namespace {

using cf_debug::DebugStateReply;

// Where the IMSI's 15 digits start: one byte later when the MNC has three
// digits (the last PLMN slot holds a digit).
constexpr size_t kImsiFromTwoDigitMnc = 0;
constexpr size_t kImsiFromThreeDigitMnc = 1;

// Codes 0 to 4 get a name, so 2 gives "CS and PS". Any larger code prints as its number, so 7
// gives "7".
std::string CnidText(uint8_t cnid) {
    static const char* const kNames[] = {"CS Only", "PS Only", "CS and PS", "Any", "Camped"};
    if (cnid < std::size(kNames)) return kNames[cnid];
    return std::to_string(cnid);
}

// An empty slot shows as a space; a value that is no digit at all as '?'.
char PlmnCharacter(uint8_t slot) {
    if (slot == cf_debug::kNoDigit) return ' ';
    if (slot <= 9) return static_cast<char>('0' + slot);
    return '?';
}

}  // namespace

std::string DebugStateText(const DebugStateReply& reply, int lastCallState) {
    // The "-" appears only when the power is 0 and the last call state is kCallStateTxUnknown. In
    // any other call state a zero power prints as "0".
    const std::string tx = reply.TxPower() == 0 && lastCallState == kCallStateTxUnknown
                               ? std::string("-")
                               : std::to_string(reply.TxPower());
    // The high byte comes first. For example, lacHigh 0x12 and lacLow 0x34 give 0x1234, which is
    // 4660.
    const unsigned lac = reply.lacHigh * 256u + reply.lacLow;
    char plmn[7];
    // There are six slots plus the terminator. Slots 3,1,0,2,6 followed by kNoDigit give "31026 ".
    for (size_t i = 0; i < 6; ++i) plmn[i] = PlmnCharacter(reply.plmn[i]);
    plmn[6] = 0;
    // When plmn[5] is empty the digits come from imsi[0..14], otherwise from imsi[1..15]. Each
    // byte is printed in decimal, so a byte above 9 takes more than one character.
    const size_t imsiStart =
        reply.plmn[5] == cf_debug::kNoDigit ? kImsiFromTwoDigitMnc : kImsiFromThreeDigitMnc;
    std::string imsi;
    for (size_t i = 0; i < cf_debug::kImsiDigits; ++i)
        imsi += std::to_string(reply.imsi[imsiStart + i]);

    // snprintf cuts the text at 511 characters. The network operation mode is shown one higher
    // than received, so 0 displays as 1.
    char text[512];
    std::snprintf(text, sizeof text,
                  "Freq/PSC=%u/%u, RSCP=%d\nNetOpMode=%d,Ec/io=%d\nBLER=%lu, PLMN ID=%s\n"
                  "Tx=%s, LAC/RAC=%u/%03u\nCNID=%s, DRX cycl=%u\nMM Ste=%u, RRC Ste=%u\n"
                  "RSSI=%d,IMSI=%s",
                  LoadLe16(reply.frequency), LoadLe16(reply.primaryScramblingCode), reply.Rscp(),
                  reply.networkOperationMode + 1, reply.EcIo(),
                  static_cast<unsigned long>(LoadLe32(reply.bler)), plmn, tx.c_str(), lac,
                  static_cast<unsigned>(reply.rac), CnidText(reply.cnid).c_str(),
                  LoadLe16(reply.drxCycle), static_cast<unsigned>(reply.mmState),
                  static_cast<unsigned>(reply.rrcState), reply.Rssi(), imsi.c_str());
    return text;
}

std::string DebugStateTextOf(const uint8_t* reply, size_t length, int lastCallState) {
    // A reply that is long enough to hold the status but is refused gives an empty text without
    // logging. A null reply, or one of 3 bytes or fewer, skips this check and is logged as short
    // below.
    constexpr size_t kStatusByte = offsetof(ReplyHeader, status);
    // The status is the packet's byte 3: a refusal carries no fields.
    if (reply != nullptr && length > kStatusByte && reply[kStatusByte] != 0) return {};
    if (reply == nullptr || length < sizeof(DebugStateReply)) {
        DebugLog(LEVEL_ERR, "DM DEBUG State short reply (%zu bytes)", length);
        return {};
    }
    DebugStateReply parsed;
    // Exactly the layout's size is copied, and any bytes past it are ignored.
    std::memcpy(&parsed, reply, sizeof parsed);
    return DebugStateText(parsed, lastCallState);
}

std::string RequestDebugStateText(CommandWorker& worker) {
    const RequestHeader request = MakeRequestHeader(cf_debug::kFamily, cf_debug::kSubDebugState);
    WorkerLocal& local = worker.Local();
    const uint8_t result =
        worker.Exchange(reinterpret_cast<const uint8_t*>(&request), sizeof request,
                        local.reply.data(), local.reply.size(), local.replyLength);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "DM DEBUG State error");
        return {};
    }
    // The call state is read atomically, at the moment of formatting.
    return DebugStateTextOf(local.reply.data(), local.replyLength,
                            worker.State().storedCallState.load());
}

}  // namespace modem
