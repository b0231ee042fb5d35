// Which encoding an outgoing text travels in, and its user data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/encoding.h"

namespace messaging {

// Above this many GSM bytes a text goes as code page 949 instead.
inline constexpr int kMaxGsmBytes = 128;

// The text sent for an empty compose box: "연락 바랍니다." in code page 949.
inline constexpr std::string_view kEmptyMessageText =
    "\xBF\xAC\xB6\xF4 \xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.";

enum class OutgoingVerdict { Ready, TooLong };

struct OutgoingText {
    OutgoingVerdict verdict = OutgoingVerdict::Ready;
    int limit = 0;   // the compose box's limit in bytes
    int length = 0;  // the text's length in bytes ("\r\n" counted once)
    Encoding encoding = Encoding::Gsm7;
    std::string userData;  // what goes into the submission's user data
    int userDataLength = 0;
};

// `text` is code page 949 as typed; `limit` the compose box's byte limit.
// A text over the limit is refused (and what would be sent is its cut).
OutgoingText ChooseOutgoing(std::string_view text, int limit);

// "최대 메세지 길이를 초과 하였습니다 (Max:%d, Now:%d)" for a refused text (UTF-8, for
// the message box).
std::string TooLongMessage(const OutgoingText& refused);

}  // namespace messaging
