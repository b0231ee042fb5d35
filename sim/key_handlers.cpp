/*
 * Registers one diagnostic handler per simulated handset key. Each handler applies the key's
 * effect to the scenario through ScenarioState::Modify and answers with an echo of the request.
 * Press keeps the typed voice number and the status record's call state in step: character keys
 * build the entry, SEND moves it to the dialled number and starts alerting, and END hangs up.
 */
#include "key_handlers.h"

namespace zsim {

namespace {

constexpr uint8_t kKeyPause = 0x0C;
constexpr uint8_t kKeySend = 0x50;
constexpr uint8_t kKeyEnd = 0x51;
constexpr uint8_t kKeyClear = 0x52;
constexpr uint8_t kKeyResetEntry = 0x8F;

// call_state of the status record.
constexpr uint8_t kCallIdle = 0;
constexpr uint8_t kCallOriginating = 1;
constexpr uint8_t kCallAlerting = 2;
constexpr uint8_t kCallConversationOther = 4;

// The keys that enter a character, and the character.
constexpr struct {
    uint8_t key;
    char c;
} kCharacterKeys[] = {
    {0x30, '0'}, {0x31, '1'}, {0x32, '2'}, {0x33, '3'}, {0x34, '4'}, {0x35, '5'}, {0x36, '6'},
    {0x37, '7'}, {0x38, '8'}, {0x39, '9'}, {0x23, '#'}, {0x2A, '*'}, {0x2B, '+'}, {kKeyPause, 'p'},
};

DiagReply Echo(const DiagRequest& request) {
    DiagReply reply;
    reply.shape = ReplyShape::WholePacket;
    // The echo repeats the family, the sub-command low byte first, and then the payload unchanged.
    reply.data = {request.family, static_cast<uint8_t>(request.subCommand & 0xFF),
                  static_cast<uint8_t>(request.subCommand >> 8)};
    reply.data.insert(reply.data.end(), request.payload.begin(), request.payload.end());
    return reply;
}

bool CallUp(uint8_t callState) {
    // States 2 to 4 count as a call that is up; idle and originating do not.
    return callState >= kCallAlerting && callState <= kCallConversationOther;
}

void Press(uint8_t key, ScenarioData& data) {
    VoiceScenario& voice = data.voice;
    switch (key) {
        case kKeySend:
            // A data call or a voice call already up: SEND places nothing.
            if (voice.entry.empty() ||
                (data.status.callState != kCallIdle && data.status.callState != kCallOriginating))
                return;
            voice.dialled = voice.entry;
            voice.entry.clear();
            data.status.callState = kCallAlerting;
            return;
        case kKeyEnd:
            voice.entry.clear();
            // END clears the entry in every state but ends only a call that is up, so an
            // originating state stays as it is.
            if (CallUp(data.status.callState)) data.status.callState = kCallIdle;
            return;
        case kKeyClear:
            if (!voice.entry.empty()) voice.entry.pop_back();
            return;
        case kKeyResetEntry:
            voice.entry.clear();
            return;
        default:
            for (const auto& k : kCharacterKeys)
                if (k.key == key && voice.entry.size() < kVoiceEntryBytes) voice.entry += k.c;
            return;
    }
}

}  // namespace

void RegisterKeyHandlers(DiagHandlerTable& table) {
    std::vector<uint8_t> keys{kKeySend, kKeyEnd, kKeyClear, kKeyResetEntry};
    for (const auto& k : kCharacterKeys) keys.push_back(k.key);
    for (uint8_t key : keys) {
        // Each key gets its own handler with the key captured by value; the echo is returned even
        // when the key changed nothing.
        table.Register(kFamilyKey, KeyPressCommand(key),
                       [key](const DiagRequest& request, ScenarioState& state) {
                           state.Modify([key](ScenarioData& data) { Press(key, data); });
                           return std::optional<DiagReply>(Echo(request));
                       });
    }
}

}  // namespace zsim
