// The key-press command (family 0x20): the program presses a key of the
// modem's handset as if a user had. The packet is the family, a hold byte
// (0: a plain press) and the handset key code; the modem echoes it as sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace modem::keypad {

inline constexpr uint8_t kFamily = 0x20;
inline constexpr uint8_t kPlainPress = 0;

// Handset key codes.
enum HandsetKey : uint8_t {
    kKeyPause = 0x0C,  // shown as "p" in a number
    kKeyHash = 0x23,
    kKeyStar = 0x2A,
    kKeyPlus = 0x2B,
    kKeyDigit0 = 0x30,
    kKeyDigit9 = 0x39,
    kKeySend = 0x50,
    kKeyEnd = 0x51,
    kKeyClear = 0x52,
    kKeyResetPad = 0x8F,  // empties the handset's entry; not a character
};

#pragma pack(push, 1)
struct KeyPressRequest {
    uint8_t family;
    uint8_t hold;
    uint8_t key;
};
#pragma pack(pop)

static_assert(sizeof(KeyPressRequest) == 3);
static_assert(offsetof(KeyPressRequest, hold) == 1);
static_assert(offsetof(KeyPressRequest, key) == 2);

inline KeyPressRequest MakeKeyPressRequest(uint8_t key) {
    return KeyPressRequest{kFamily, kPlainPress, key};
}

inline const uint8_t* PacketBytes(const KeyPressRequest& packet) {
    return reinterpret_cast<const uint8_t*>(&packet);
}

// The key that enters `c` into a number ("0"-"9", "#", "*", "+", and "p" for
// a pause); nothing for any other character.
constexpr std::optional<uint8_t> KeyForCharacter(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(kKeyDigit0 + (c - '0'));
    switch (c) {
        case '#':
            return kKeyHash;
        case '*':
            return kKeyStar;
        case '+':
            return kKeyPlus;
        case 'p':
            return kKeyPause;
        default:
            return std::nullopt;
    }
}

// The character a key enters into a number; nothing for the keys that
// enter none (SEND, END, Clear, reset).
constexpr std::optional<char> CharacterForKey(uint8_t key) {
    if (key >= kKeyDigit0 && key <= kKeyDigit9) return static_cast<char>('0' + (key - kKeyDigit0));
    switch (key) {
        case kKeyHash:
            return '#';
        case kKeyStar:
            return '*';
        case kKeyPlus:
            return '+';
        case kKeyPause:
            return 'p';
        default:
            return std::nullopt;
    }
}

}  // namespace modem::keypad
