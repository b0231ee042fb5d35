/*
 * Maps the layer's error numbers to display texts through one constant table. ErrorText scans the
 * table, and GetErrorText builds the dial-up client's message from it, writing a numbered text for
 * a number the table lacks and appending the extended code when that is not 0.
 */
#include "ras/ras_errors.h"

#include <cstdio>

namespace ras {

namespace {

struct ErrorEntry {
    uint32_t error;
    const char* text;
};

constexpr ErrorEntry kErrors[] = {
    {kInvalidParameter, "값이 올바르지 않습니다."},
    {kInvalidName, "항목 이름이 올바르지 않습니다."},
    {kAlreadyExists, "같은 이름의 전화번호부 항목이 이미 있습니다."},
    {kPending, "작업이 아직 진행 중입니다."},
    {kInvalidHandle, "연결 핸들이 올바르지 않습니다."},
    {kDeviceDoesNotExist, "지정한 장치가 없습니다."},
    {kPortDisconnected, "포트의 연결이 끊어졌습니다."},
    {kCannotFindEntry, "전화번호부 항목을 찾을 수 없습니다."},
    {kCannotWritePhonebook, "전화번호부 파일에 쓸 수 없습니다."},
    {kPortNotAvailable, "모뎀이 이미 사용 중이거나 열 수 없습니다."},
    {kDisconnected, "연결이 끊어졌습니다."},
    {kLineBusy, "상대방이 통화 중입니다."},
    {kNoAnswer, "상대방이 응답하지 않습니다."},
    {kNoCarrier, "캐리어를 감지하지 못했습니다."},
    {kNoDialtone, "발신음이 없습니다."},
    {kAuthenticationFailure, "사용자 이름이나 암호가 올바르지 않아 접속이 거부되었습니다."},
    {kHardwareFailure, "모뎀이 오류를 알렸습니다."},
    {kPppTimeout, "PPP 상대가 제시간에 응답하지 않았습니다."},
    {kPppNoProtocols, "PPP 연결을 설정하지 못했습니다."},
    {kCannotReadEntry, "전화번호부 항목을 읽을 수 없습니다."},
    {kNoErrorString, "Fail to get error string"},
};

}  // namespace

// A linear scan where the first matching entry wins, so a number listed twice would only ever show
// its first text; a number not in kErrors gives nullopt.
std::optional<std::string> ErrorText(uint32_t error) {
    for (const ErrorEntry& e : kErrors)
        if (e.error == error) return std::string(e.text);
    return std::nullopt;
}

uint32_t GetErrorText(uint32_t error, uint32_t extended, std::string& out) {
    if (error == kSuccess) {
        // The dereference needs kNoErrorString to stay in kErrors, since ErrorText gives nullopt
        // for anything absent.
        out = *ErrorText(kNoErrorString);
        return kNoErrorString;
    }
    char text[96];
    if (std::optional<std::string> known = ErrorText(error)) {
        out = *known;
    } else {
        // For example, error 999 has no entry and gives the unknown-error text ending in "(999)".
        std::snprintf(text, sizeof text, "알 수 없는 오류입니다. (%u)", error);
        out = text;
    }
    if (extended != 0) {
        // The text buffer is reused because its first contents were already copied into out;
        // extended is printed signed, so 5 appends " Extended Error Code: 5".
        std::snprintf(text, sizeof text, " Extended Error Code: %d", static_cast<int>(extended));
        out += text;
    }
    return kSuccess;
}

}  // namespace ras
