/*
 * Maps a connection state number to its progress text and its known, final and connected flags;
 * only 0x2000 and 0x2001 are final, and of those only 0x2000 counts as connected.
 */
#include "dialup/status_text.h"

namespace dialup {

StatusText StatusTextFor(uint32_t state) {
    switch (state) {
        case 0:
            return {true, "\n\n포트를 열고있습니다."};
        case 1:
            return {true, "\n\n포트가 열렸습니다."};
        case 2:
            return {true, "\n\n장치에 연결하고 있습니다."};
        case 3:
            return {true, "\n\n장치가 연결되었습니다."};
        case 4:
            return {true, "\n\n모든장치가 성공적으로 연결되었습니다"};
        case 5:
            return {true, "\n\n사용자 인증 중..."};
        case 10:
            return {true, "\n\n컴퓨터를 네트워크에\n등록하는 중..."};
        case 0x2000:
            return {true, "\n\n연결되었습니다.\n잠시 기다려주세요.", true, true};
        case 0x2001:
            return {true, "\n\n연결이 끊겼습니다.", true, false};
        default:
            break;
    }
    // States up to 21 that have no text of their own still count as known, so the caller clears
    // its text; anything higher is unknown.
    if (state <= 21) return {true, ""};
    return {};
}

}  // namespace dialup
