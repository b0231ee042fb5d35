// The control channel's commands of the message stores and phone books:
//   sms receive usim|modem NUMBER gsm|ucs2|raw:ENC TEXT
//   sms list usim|modem | sms sent | sms clear usim|modem
//   pb add usim|modem SLOT NUMBER NAME | pb list usim|modem | pb clear usim|modem
#pragma once

#include <string>
#include <vector>

#include "control_protocol.h"

namespace zsim {

class ScenarioState;

// `words` are the line's words; `line` the line as typed (the text of a
// message keeps its spaces).
ControlReply SmsControl(ScenarioState& state, const std::vector<std::string>& words,
                        const std::string& line);
ControlReply PhoneBookControl(ScenarioState& state, const std::vector<std::string>& words,
                              const std::string& line);

}  // namespace zsim
