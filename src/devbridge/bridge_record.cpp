/*
 * Converts the bridge's list of registered devices to and from its text record and names the
 * record's file. Parsing drops any line it cannot trust rather than failing the whole record.
 */
#include "devbridge/bridge_record.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "devbridge/usb_modem.h"

namespace devbridge {

namespace {

// Accepts 1 to 64 characters, each a hex digit or '&', so a record line cannot carry spaces or
// path separators into an instance id.
bool IsIdText(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isxdigit(c) != 0 || c == '&';
    });
}

}  // namespace

std::string FormatRecord(const std::vector<RecordedDevice>& devices) {
    std::string text;
    for (const RecordedDevice& device : devices)
        text += device.model.productId + " " + device.instance.deviceId + " " +
                device.instance.interfaceStem + "\n";
    return text;
}

std::vector<RecordedDevice> ParseRecord(const std::string& text) {
    std::vector<RecordedDevice> devices;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string product, deviceId, stem, extra;
        // Needs exactly three whitespace-separated fields: a fourth, as in "8832 a b c", gets the
        // whole line skipped.
        if (!(fields >> product >> deviceId >> stem) || (fields >> extra)) continue;
        const std::optional<uint16_t> number = ParseUsbId(product);
        const std::optional<devices::ProductModel> model =
            number ? devices::SoldProduct(*number) : std::nullopt;
        if (!model || !IsIdText(deviceId) || !IsIdText(stem)) continue;
        devices.push_back({*model, {deviceId, stem}});
    }
    return devices;
}

std::filesystem::path RecordFile(const std::filesystem::path& runFolder) {
    return runFolder / "device-bridge.state";
}

}  // namespace devbridge
