// The commands of the control channel (the list is in sim/README.md):
//   get KEY | set KEY VALUE | dump | load FILE | keys | preset NAME | presets
//   fault NAME [COUNT|always] [PARAM] | fault clear [NAME] | faults
//   unplug | plug | ports | quit | help
#pragma once

#include <string>

#include "control_protocol.h"

namespace zsim {

class ModemSimulator;

ControlReply ExecuteControlCommand(ModemSimulator& simulator, const std::string& line);

}  // namespace zsim
