// Texts the USIM commands show in the status area and in message boxes.
#pragma once

namespace modem::simtext {

// These texts are shown as they are; only the two formats at the end hold a %d.
inline constexpr const char* kModemInitProblem =
    "모뎀의 초기화  문제가 발생됨.\n\n모뎀을 리셋하여 주십시요.\n동일한 문제가 계속 발생될 "
    "경우\n고객센터에 문의하여 주시기 바랍니다.";
inline constexpr const char* kNoUsim =
    "\nUSIM이 장착되어 있는지\n확인해 주십시요.\n\nUSIM 삽입 후에는\n모뎀을 리셋하여 주십시요.";
inline constexpr const char* kInvalidUsim = "\n유효하지 않은 USIM입니다.";
inline constexpr const char* kPukBlocked =
    "PUK코드가 블럭되어 USIM을 사용할 수 없습니다. 서비스 센타에 문의 하십시요.";
inline constexpr const char* kCopiedUsim = "불법복제된 USIM입니다.\n정상 USIM을 넣어주십시요.";
inline constexpr const char* kNotProperUsim =
    "정상적인 USIM이 아닙니다 \n정상 Ondrel USIM으로 교체 후 \n새로 실행시켜 주시기 바랍니다.";
// Shown by UnblockItem just before it queues the power reset.
inline constexpr const char* kUnblockDoneRestart =
    "Unblock이 정상적으로 처리되었습니다.\n모뎀을 새로 시작합니다";

// Results of the code operations.
inline constexpr const char* kPinAccepted = "PIN 코드가 정상적으로 처리되었습니다.";
// AcceptedText picks one of these result texts from the sub-command.
inline constexpr const char* kPinChanged = "PIN 코드를 정상적으로 변경 하였습니다..";
inline constexpr const char* kPinCheckOff = "PIN 해지가 정상적으로 처리되었습니다.";
inline constexpr const char* kPinCheckOn = "PIN 잠금이 정상적으로 처리되었습니다.";
inline constexpr const char* kUnblockAccepted = "Unblock 코드가 정상적으로 처리되었습니다.";
inline constexpr const char* kUnblockUnusable = "Unblock 코드를 사용할 수 없습니다.";
inline constexpr const char* kPinBlocked =
    "PIN이 여러번 틀려 사용할 수 없게 되었습니다.(PIN blocked)";
// Filled by Format with the stored unblock retry count minus one.
inline constexpr const char* kWrongUnblockFormat =
    "Unblock 코드가 틀립니다. %d/10 번 남았습니다. 새로 입력해 주십시요.";
// Filled by Format with the attemptsLeft byte of the code reply.
inline constexpr const char* kWrongPinFormat =
    "PIN 코드가 틀립니다. %d/3 번 남았습니다. 새로 입력해 주십시요.";

}  // namespace modem::simtext
