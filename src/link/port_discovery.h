// Finds the COM numbers of the modem's interfaces in the device lists that
// the modem's driver services keep in the registry.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace zlink {

inline constexpr const char* kDiagInterfaceTag = "MI_02";
inline constexpr const char* kAtInterfaceTag = "MI_00";
inline constexpr int kDriverServiceCount = 5;
inline constexpr int kPortNotFound = -1;

// The driver service keys searched, in order.
extern const char* const kDriverServiceKeys[kDriverServiceCount];

struct PortSearchResult {
    // The number after the first three characters of "PortName"; -1 when no
    // instance carries the tag; 0 when the device list could not be read.
    int port = kPortNotFound;
    // Index of the service where the search stopped (5 when none held the
    // port); unset (-1) when the search gave up on an unreadable instance.
    int driverServiceIndex = kDriverServiceCount;
    // The "PortName" value of the instance found ("COM12"); empty otherwise.
    std::string portName;
};

// What a search does besides reading the registry.
enum class SearchFlavour {
    MainProgram,  // reports with the "Zanto" title
    AtTerminal,   // the terminal's copy: no settings file, its own box text and title
};

// Searches for an interface by tag ("MI_02", "MI_00"). Shows the message box
// of an unreadable device list through `boxes`.
PortSearchResult FindPortByTag(const std::string& tag, platform::MessageBoxService& boxes,
                               SearchFlavour flavour = SearchFlavour::MainProgram);

// True when `tag` equals one of the tokens of `instancePath` split at every
// backslash and ampersand, compared without case.
bool InstanceHasTag(const std::string& instancePath, const std::string& tag);

}  // namespace zlink
