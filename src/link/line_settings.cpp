/*
 * Translates stored serial line settings into termios. Small lookups turn baud rate, byte size,
 * parity and stop bits into termios constants. ApplyToTermios combines them on a copy and commits
 * only when every value converts. TermiosMatches reruns that conversion over the termios actually
 * in force, to check that the driver kept the data format and output speed.
 */
#include "link/line_settings.h"

namespace zlink {

namespace {

struct SpeedEntry {
    uint32_t baud;
    speed_t speed;
};

// A rate must match an entry exactly; 100000 or 14400, for example, have no entry, so BaudToSpeed
// and ApplyToTermios return false for them.
constexpr SpeedEntry kSpeeds[] = {
    {110, B110},         {300, B300},         {600, B600},         {1200, B1200},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool SizeFlag(uint8_t byteSize, tcflag_t& flag) {
    switch (byteSize) {
        case 5:
            flag = CS5;
            return true;
        case 6:
            flag = CS6;
            return true;
        case 7:
            flag = CS7;
            return true;
        case 8:
            flag = CS8;
            return true;
        default:
            return false;
    }
}

// Parity bits of c_cflag for the stored parity value.
bool ParityFlags(uint8_t parity, tcflag_t& flags) {
    // A stored value outside 0..4 matches no case and falls through to the final false.
    switch (static_cast<Parity>(parity)) {
        case Parity::None:
            flags = 0;
            return true;
        case Parity::Odd:
            flags = PARENB | PARODD;
            return true;
        case Parity::Even:
            flags = PARENB;
            return true;
        case Parity::Mark:
            flags = PARENB | PARODD | CMSPAR;
            return true;
        case Parity::Space:
            flags = PARENB | CMSPAR;
            return true;
    }
    return false;
}

bool StopFlag(uint8_t stopBits, uint8_t byteSize, tcflag_t& flag) {
    switch (static_cast<StopBits>(stopBits)) {
        case StopBits::One:
            flag = 0;
            return true;
        // A UART sends 1.5 stop bits for five data bits when asked for two.
        case StopBits::OneAndHalf:
            // With six to eight data bits, 1.5 stop bits has no termios form and the whole
            // conversion fails.
            if (byteSize != 5) return false;
            flag = CSTOPB;
            return true;
        case StopBits::Two:
            flag = CSTOPB;
            return true;
    }
    return false;
}

// The data-format bits that ApplyToTermios clears before setting its own, and the only cflag bits
// TermiosMatches compares.
constexpr tcflag_t kFormatMask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

}  // namespace

// Only flow control, binary mode and parity checking are forced; baud rate, byte size, parity,
// stop bits and the event character keep whatever the caller stored.
void ApplyLinkDefaults(LineSettings& line) {
    line.binaryMode = true;
    line.parityCheck = true;
    line.ctsOutputFlow = false;
    line.dsrOutputFlow = false;
    line.dtrControl = DtrControl::Enable;
    line.rtsControl = RtsControl::Enable;
    line.xonXoffOutput = false;
    line.xonXoffInput = false;
    line.xonCharacter = kXonCharacter;
    line.xoffCharacter = kXoffCharacter;
    line.xonLimit = 0;
    line.xoffLimit = 0;
}

bool BaudToSpeed(uint32_t baudRate, speed_t& speed) {
    for (const SpeedEntry& entry : kSpeeds) {
        if (entry.baud == baudRate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

bool ApplyToTermios(const LineSettings& line, termios& tio) {
    speed_t speed;
    tcflag_t size, parity, stop;
    if (!BaudToSpeed(line.baudRate, speed) || !SizeFlag(line.byteSize, size) ||
        !ParityFlags(line.parity, parity) || !StopFlag(line.stopBits, line.byteSize, stop))
        return false;

    // Working on a copy leaves the caller's tio untouched when a later speed call fails.
    termios result = tio;
    // Binary transfer: no line editing, echo, signals or byte translation.
    cfmakeraw(&result);
    result.c_cflag &= ~(kFormatMask | CRTSCTS);
    result.c_cflag |= size | parity | stop | CREAD | CLOCAL;
    // Either CTS output flow or RTS handshake turns on CRTSCTS, a single flag that covers both
    // directions.
    if (line.ctsOutputFlow || line.rtsControl == RtsControl::Handshake) result.c_cflag |= CRTSCTS;

    result.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR);
    // Input parity checking needs parity on the line: with Parity::None, the default parityCheck
    // of true enables nothing.
    if (line.parityCheck && parity != 0) result.c_iflag |= INPCK;
    if (line.xonXoffOutput) result.c_iflag |= IXON;
    if (line.xonXoffInput) result.c_iflag |= IXOFF;
    result.c_cc[VSTART] = line.xonCharacter;
    result.c_cc[VSTOP] = line.xoffCharacter;

    // The port reads non-blocking, so a read returns at once; VMIN 1 makes an
    // empty read fail with EAGAIN, leaving end of file to mean a hang-up.
    result.c_cc[VMIN] = 1;
    result.c_cc[VTIME] = 0;

    if (cfsetispeed(&result, speed) != 0 || cfsetospeed(&result, speed) != 0) return false;
    tio = result;
    return true;
}

bool TermiosMatches(const LineSettings& line, const termios& actual) {
    termios wanted = actual;
    // Because wanted starts as a copy of actual, only the bits ApplyToTermios rewrites can differ,
    // and a setting with no termios form never matches.
    if (!ApplyToTermios(line, wanted)) return false;
    return (actual.c_cflag & kFormatMask) == (wanted.c_cflag & kFormatMask) &&
           cfgetospeed(&actual) == cfgetospeed(&wanted);
}

}  // namespace zlink
