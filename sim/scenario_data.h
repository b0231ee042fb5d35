// What the simulated modem knows about itself and its network: the values
// its replies are made of. Scenario files and the control channel set them
// by name (scenario_fields.h); the command handlers read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zsim {

inline constexpr uint8_t kNoDigit = 15;  // a PLMN digit slot that holds no digit

// The fields of the status reply, named as in the modem's own status record.
struct StatusScenario {
    uint8_t sysMode = 5;  // WCDMA
    uint8_t rfMode = 0;
    uint8_t state = 0;
    uint8_t callState = 0;
    int16_t newSmsCount = 0;
    uint8_t roamState = 0;
    uint8_t srvStatus = 2;  // in service
    uint8_t rssi = 20;
    uint8_t dataState = 0;
    // The serving network's PLMN, one digit per byte; the home network 99977.
    std::array<uint8_t, 6> onsRecord = {9, 9, 9, 7, 7, kNoDigit};
    std::string prvName;  // empty: the program names the network from onsRecord
    uint8_t anyRegToSim = 0;
    uint8_t anyInputFailToSim = 0;
    uint8_t anyCauseErr = 0;
    uint8_t notRegToSim = 0;
};

// The reply of the start-up check (0xCF 0x0018).
struct EtcScenario {
    uint8_t flags = 0;  // bit 0: the terminal is not registered for the service
};

struct ScenarioData {
    StatusScenario status;
    EtcScenario etc;
};

}  // namespace zsim
