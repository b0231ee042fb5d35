/*
 * Runs the link's tag search for the diagnostic or AT port and records the port found in the
 * settings file.
 */
#include "modem/port_search.h"

#include "settings/settings_file.h"

namespace zlink {

namespace {

int FindAndRecord(const char* tag, platform::MessageBoxService& boxes, int& driverServiceIndex) {
    PortSearchResult found = FindPortByTag(tag, boxes, SearchFlavour::MainProgram);
    if (!found.portName.empty()) {
        const std::string& name = found.portName;
        // Drops the first three characters, so "COM12" is stored as "12"; a name of three
        // characters or fewer stores an empty string.
        settings::Write(settings::kComPort, name.size() > 3 ? name.substr(3) : "");
    }
    if (found.driverServiceIndex >= 0) driverServiceIndex = found.driverServiceIndex;
    return found.port;
}

}  // namespace

int FindDiagPort(platform::MessageBoxService& boxes, int& driverServiceIndex) {
    return FindAndRecord(kDiagInterfaceTag, boxes, driverServiceIndex);
}

int FindAtPort(platform::MessageBoxService& boxes, int& driverServiceIndex) {
    return FindAndRecord(kAtInterfaceTag, boxes, driverServiceIndex);
}

}  // namespace zlink
