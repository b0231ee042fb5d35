/*
 * Looks up a modem interface's COM port through the registry. For each driver service key in
 * order, it reads the Count of enumerated instances and fetches each numbered instance path. For
 * the first path that carries the tag, it reads "PortName" under that instance's Device
 * Parameters. A service key that cannot be opened or lacks Count is skipped, but a failed read of
 * an instance path ends the whole search with a message box.
 */
#include "link/port_discovery.h"

#include <cctype>
#include <cstdlib>

#include "log/debug_log.h"
#include "platform/registry.h"

namespace zlink {

namespace reg = platform::reg;

const char* const kDriverServiceKeys[kDriverServiceCount] = {
    "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum",
    "SYSTEM\\CurrentControlSet\\Services\\vmusbser8831\\Enum",
    "SYSTEM\\CurrentControlSet\\Services\\vmusbser8832\\Enum",
    "SYSTEM\\CurrentControlSet\\Services\\vmusbser8833\\Enum",
    "SYSTEM\\CurrentControlSet\\Services\\vmusbser8841\\Enum",
};

namespace {

constexpr uint32_t kValueBufferSize = 256;
constexpr const char* kBoxTitle = "Zanto";
constexpr const char* kModemNotConnected = "모뎀이 연결되지 않았습니다.";
constexpr const char* kTerminalBoxTitle = "HSDPA AT V0.00.01";
constexpr const char* kTerminalNoModem = "모뎀이 없습니다.";

// Upper-cases each byte through unsigned char, so the comparison in InstanceHasTag ignores ASCII
// case.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "COM12" -> 12: the decimal digits from the fourth character on.
int PortNumberOf(const std::string& portName) {
    // Names of three characters or fewer give 0; atoi also gives 0 when no digit follows, and it
    // stops at the first non-digit.
    if (portName.size() <= 3) return 0;
    return std::atoi(portName.c_str() + 3);
}

enum class InstanceOutcome { NoTag, NoPortName, Found };

InstanceOutcome ReadInstancePort(const std::string& instancePath, const std::string& tag,
                                 std::string& portName) {
    if (!InstanceHasTag(instancePath, tag)) return InstanceOutcome::NoTag;
    reg::Key params;
    const std::string paramsPath =
        "SYSTEM\\CurrentControlSet\\Enum\\" + instancePath + "\\Device Parameters";
    if (reg::OpenKey(nullptr, paramsPath, reg::kQueryValue, params) != reg::kSuccess)
        return InstanceOutcome::NoPortName;
    if (reg::QueryString(params, "PortName", portName, kValueBufferSize) != reg::kSuccess)
        return InstanceOutcome::NoPortName;
    return InstanceOutcome::Found;
}

}  // namespace

// Example: "USB\\VID_X&MI_02\\Y" splits into USB, VID_X, MI_02 and Y, so the tag "mi_02" matches.
// Because the loop also runs when start equals the size, a trailing separator yields a final empty
// token.
bool InstanceHasTag(const std::string& instancePath, const std::string& tag) {
    const std::string wanted = Upper(tag);
    size_t start = 0;
    while (start <= instancePath.size()) {
        size_t end = instancePath.find_first_of("\\&", start);
        if (end == std::string::npos) end = instancePath.size();
        if (Upper(instancePath.substr(start, end - start)) == wanted) return true;
        start = end + 1;
    }
    return false;
}

PortSearchResult FindPortByTag(const std::string& tag, platform::MessageBoxService& boxes,
                               SearchFlavour flavour) {
    PortSearchResult result;
    bool found = false;
    int service = 0;
    for (; service < kDriverServiceCount; ++service) {
        reg::Key serviceKey;
        if (reg::OpenKey(nullptr, kDriverServiceKeys[service], reg::kRead, serviceKey) !=
            reg::kSuccess)
            continue;
        uint32_t count = 0;
        if (reg::QueryDword(serviceKey, "Count", count) != reg::kSuccess) continue;

        for (uint32_t i = 0; i < count; ++i) {
            std::string instancePath;
            // Value names are the instance indexes written as decimal text, from "0" up to Count
            // minus one.
            if (reg::QueryString(serviceKey, std::to_string(i), instancePath, kValueBufferSize) !=
                reg::kSuccess) {
                // The device list changes while we read it (the modem is
                // being plugged or pulled): give up with port 0.
                serviceKey.Close();
                // The flavour picks only which message and title the box shows; the returned
                // result is the same.
                if (flavour == SearchFlavour::MainProgram)
                    boxes.Show(kModemNotConnected, kBoxTitle, platform::MessageIcon::Error);
                else
                    boxes.Show(kTerminalNoModem, kTerminalBoxTitle, platform::MessageIcon::Error);
                // Port 0 with index -1 sets this case apart from a plain miss, which returns -1
                // and the final service index.
                result.port = 0;
                result.driverServiceIndex = -1;
                return result;
            }
            std::string portName;
            if (ReadInstancePort(instancePath, tag, portName) != InstanceOutcome::Found) continue;

            found = true;
            result.port = PortNumberOf(portName);
            result.portName = portName;
            DebugLog(LEVEL_ST, "%s port COM%d (service %d, instance %u)", tag.c_str(), result.port,
                     service, i);
            break;
        }
        if (found) break;
    }
    // Left at kDriverServiceCount when the loop ran through every service without a match.
    result.driverServiceIndex = service;
    return result;
}

}  // namespace zlink
