/*
 * Checks ApplyToTermios and TermiosMatches: LineSettings with the link defaults and a chosen speed
 * and data format either map onto termios as a raw line without flow control or are refused with
 * c_cflag left as it was, and a termios the device has altered must be reported as not matching.
 */
#include <gtest/gtest.h>

#include "link/line_settings.h"

namespace {

using namespace zlink;

struct FormatCase {
    uint32_t baud;
    uint8_t byteSize, parity, stopBits;
    bool mapped;
    tcflag_t cflagBits;  // CSIZE, parity and stop bits expected
    bool parityChecked;
    speed_t speed;
};

TEST(LineSettingsTest, DataFormatMapsOntoTermios) {
    // Only these bits are compared with cflagBits, since other flags such as CLOCAL share c_cflag.
    constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    // By these rows, parity 1 expects PARENB|PARODD, 2 PARENB, 3 PARENB|PARODD|CMSPAR and 4
    // PARENB|CMSPAR; stopBits 2 sets CSTOPB, as does 1 but only with five data bits; parity 5,
    // stopBits 3 and speeds 0 and 115201 are refused.
    const FormatCase cases[] = {
        {115200, 8, 0, 0, true, CS8, false, B115200},
        {9600, 7, 2, 2, true, CS7 | PARENB | CSTOPB, true, B9600},
        {19200, 8, 1, 0, true, CS8 | PARENB | PARODD, true, B19200},
        {19200, 8, 3, 0, true, CS8 | PARENB | PARODD | CMSPAR, true, B19200},
        {19200, 8, 4, 0, true, CS8 | PARENB | CMSPAR, true, B19200},
        {4800, 5, 0, 1, true, CS5 | CSTOPB, false, B4800},
        {4800, 6, 0, 1, false, 0, false, 0},
        {4800, 4, 0, 0, false, 0, false, 0},
        {4800, 8, 5, 0, false, 0, false, 0},
        {4800, 8, 0, 3, false, 0, false, 0},
        {0, 8, 0, 0, false, 0, false, 0},
        {115201, 8, 0, 0, false, 0, false, 0},
    };
    for (const FormatCase& c : cases) {
        LineSettings line;
        ApplyLinkDefaults(line);
        line.baudRate = c.baud;
        line.byteSize = c.byteSize;
        line.parity = c.parity;
        line.stopBits = c.stopBits;
        termios tio{};
        // Cooked-mode flags and hardware flow control are set first so a mapped result must
        // actively clear them; the copy shows a refusal leaves c_cflag unchanged.
        tio.c_lflag = ICANON | ECHO;
        tio.c_iflag = IXON | ICRNL;
        tio.c_cflag = CRTSCTS;
        const termios untouched = tio;
        const bool mapped = ApplyToTermios(line, tio);
        const std::string label = std::to_string(c.baud) + " " + std::to_string(c.byteSize) + " " +
                                  std::to_string(c.parity) + " " + std::to_string(c.stopBits);
        ASSERT_EQ(mapped, c.mapped) << label;
        if (!mapped) {
            EXPECT_EQ(tio.c_cflag, untouched.c_cflag) << label;
            continue;
        }
        EXPECT_EQ(tio.c_cflag & kFormatBits, c.cflagBits) << label;
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.parityChecked) << label;
        EXPECT_EQ(cfgetospeed(&tio), c.speed) << label;
        EXPECT_EQ(cfgetispeed(&tio), c.speed) << label;
        // Binary line without flow control; reads never wait inside the driver.
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << label;
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u) << label;
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u) << label;
        EXPECT_NE(tio.c_cflag & CLOCAL, 0u) << label;
        EXPECT_EQ(tio.c_cc[VSTART], kXonCharacter);
        EXPECT_EQ(tio.c_cc[VSTOP], kXoffCharacter);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
        EXPECT_TRUE(TermiosMatches(line, tio)) << label;
    }
}

TEST(LineSettingsTest, MismatchIsDetected) {
    LineSettings line;
    ApplyLinkDefaults(line);
    line.byteSize = 7;
    line.parity = 2;
    termios tio{};
    ASSERT_TRUE(ApplyToTermios(line, tio));
    // What a pseudo-terminal does to the request: back to 8 bits, no parity.
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB)) | CS8;
    EXPECT_FALSE(TermiosMatches(line, tio));
    termios slower = tio;
    line.byteSize = 8;
    line.parity = 0;
    ASSERT_TRUE(ApplyToTermios(line, slower));
    // The format matches again and only the output speed differs, so the speed alone must make the
    // comparison fail.
    cfsetospeed(&slower, B9600);
    EXPECT_FALSE(TermiosMatches(line, slower));
}

}  // namespace
