// The dial pad's two requests. Both press handset keys with the key-press
// command; the pad hears of every key the modem took, so its number follows
// what the modem has. A failed press is logged and not counted towards the
// worker's six failed exchanges: losing a key never takes the modem away.
#include <string>
#include <vector>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/device_command_items.h"
#include "modem/key_packets.h"

namespace modem {

namespace {

// The longest number the pad holds.
constexpr size_t kLongestNumber = 32;

bool PressKey(CommandWorker& worker, uint8_t key) {
    const keypad::KeyPressRequest request = keypad::MakeKeyPressRequest(key);
    uint8_t reply[kReplyBufferSize];
    size_t length = 0;
    return worker.Exchange(keypad::PacketBytes(request), sizeof request, reply, sizeof reply,
                           length) == 0;
}

// The keys of a call: the handset's entry emptied, the number's keys, SEND.
// Empty when the number is empty, too long or holds a character no key
// enters (a pause included: the pad dials only the part before it).
std::vector<uint8_t> CallKeys(const std::string& number) {
    if (number.empty() || number.size() > kLongestNumber) return {};
    std::vector<uint8_t> keys{keypad::kKeyResetPad};
    for (char c : number) {
        const std::optional<uint8_t> key = keypad::KeyForCharacter(c);
        if (!key || *key == keypad::kKeyPause) return {};
        keys.push_back(*key);
    }
    keys.push_back(keypad::kKeySend);
    return keys;
}

}  // namespace

void RunVoiceCall(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main DM_VOICE_CALL ....");
    DialPadView& pad = worker.DialPad();
    const std::string number = pad.NumberToCall();
    const std::vector<uint8_t> keys = CallKeys(number);
    if (keys.empty()) {
        DebugLog(LEVEL_ERR, "DM VOICE CALL no number to call (%zu characters)", number.size());
    }
    for (uint8_t key : keys) {
        if (!PressKey(worker, key)) {
            // No SEND after a lost key: the modem would call another number.
            DebugLog(LEVEL_ERR, "DM VOICE CALL Com Error key=0x%02X", key);
            break;
        }
        pad.KeyCarriedOut(key);
    }
    pad.CallRequestDone();
}

void RunPadKey(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main DM_PAD_KEY ....");
    DialPadView& pad = worker.DialPad();
    const std::optional<uint8_t> key = pad.TakePendingKey();
    if (!key) return;
    if (!PressKey(worker, *key)) {
        DebugLog(LEVEL_ERR, "DM PAD KEY Com Error key=0x%02X", *key);
        return;
    }
    pad.KeyCarriedOut(*key);
}

}  // namespace modem
