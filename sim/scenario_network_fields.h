// The scenario settings of the networks in reach, the registration outcome
// and the non-volatile items (listed with the others by scenario_fields.cpp).
#pragma once

#include <vector>

#include "scenario_fields.h"

namespace zsim {

std::vector<ScenarioField> NetworkFields();

}  // namespace zsim
