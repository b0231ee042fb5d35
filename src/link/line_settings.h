// The line settings of a serial port as the program keeps them (the fields
// of a Windows device-control block that the link uses) and their mapping
// onto a POSIX termios.
#pragma once

#include <termios.h>

#include <cstdint>

namespace zlink {

enum class Parity : uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : uint8_t { One = 0, OneAndHalf = 1, Two = 2 };
enum class DtrControl : uint8_t { Disable, Enable, Handshake };
enum class RtsControl : uint8_t { Disable, Enable, Handshake, Toggle };

inline constexpr uint8_t kXonCharacter = 0x11;
inline constexpr uint8_t kXoffCharacter = 0x13;

struct LineSettings {
    uint32_t baudRate = 115200;
    uint8_t byteSize = 8;
    uint8_t parity = static_cast<uint8_t>(Parity::None);
    uint8_t stopBits = static_cast<uint8_t>(StopBits::One);
    uint8_t eventCharacter = 0;
    bool binaryMode = true;
    bool parityCheck = false;
    bool ctsOutputFlow = false;
    bool dsrOutputFlow = false;
    DtrControl dtrControl = DtrControl::Enable;
    RtsControl rtsControl = RtsControl::Enable;
    bool xonXoffOutput = false;
    bool xonXoffInput = false;
    uint8_t xonCharacter = kXonCharacter;
    uint8_t xoffCharacter = kXoffCharacter;
    uint16_t xonLimit = 0;
    uint16_t xoffLimit = 0;
};

// The settings the link always runs with: binary, parity checking on, no
// hardware or software flow control, DTR and RTS raised.
void ApplyLinkDefaults(LineSettings& line);

// The termios speed constant of a baud rate; false for rates the terminal
// layer has no constant for.
bool BaudToSpeed(uint32_t baudRate, speed_t& speed);

// Rewrites `tio` for `line`: raw mode, the data
// format and speed, flow control as stored. False (and `tio` unchanged) when
// a value has no termios form (unknown speed, byte size outside 5..8,
// 1.5 stop bits with more than five data bits, unknown parity).
bool ApplyToTermios(const LineSettings& line, termios& tio);

// True when the data format and speed of `actual` are those `line` asks
// for; drivers may accept a tcsetattr and still keep some old values.
bool TermiosMatches(const LineSettings& line, const termios& actual);

}  // namespace zlink
