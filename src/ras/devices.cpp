/*
 * Reads and writes one file per dial-up device: RegisterDevice checks a device, then atomically
 * writes the three key=value lines of FormatDevice to "<port>.device" in the devices folder.
 * EnumDevices reads each such file back through ParseDevice and sorts the result by port.
 * ParseDevice applies the same checks as RegisterDevice, so a file that RegisterDevice would have
 * refused is left out of the list. UnregisterDevice deletes a device's file and ignores any error.
 */
#include "ras/devices.h"

#include <algorithm>

#include "platform/atomic_file.h"

namespace ras {

namespace {

constexpr const char* kDevicesFolder = "devices";
constexpr const char* kDeviceSuffix = ".device";

// "COM" and 1 to 3 digits: the only names that become file names here.
bool IsComName(std::string_view port) {
    // A size of 4 to 6 means "COM" followed by one to three characters, which the next line
    // requires to be digits: "COM4" passes, while "COM" (size 3) and "COM1234" (size 7) fail; the
    // prefix must be upper case.
    if (port.size() < 4 || port.size() > 6 || port.substr(0, 3) != "COM") return false;
    return std::all_of(port.begin() + 3, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasControl(std::string_view text) {
    // Any byte below 0x20 counts, including tab, CR and LF. The cast stops bytes 0x80 and above,
    // which are negative as signed char, from counting.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

std::optional<DialUpDevice> ParseDevice(std::string_view text) {
    DialUpDevice device;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line with no '\n' gives npos: substr takes the rest, the whole text is consumed,
        // and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Drops one trailing CR, so files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t eq = line.find('=');
        // Lines without '=' are skipped, as are unknown keys. A repeated key keeps its last value,
        // and a value may itself contain '=' because the split is at the first one.
        if (eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Type")
            device.type = value;
        else if (key == "Name")
            device.name = value;
        else if (key == "Port")
            device.port = value;
    }
    if (device.type.empty() || device.name.empty() || !IsComName(device.port)) return std::nullopt;
    // RegisterDevice refuses these; one read would not read back the same
    // ("Name=x\r\r" loses its second CR on the next read).
    if (HasControl(device.type) || HasControl(device.name)) return std::nullopt;
    return device;
}

std::string FormatDevice(const DialUpDevice& device) {
    // The port is written without checks; RegisterDevice checks it before calling this.
    return "Type=" + device.type + "\nName=" + device.name + "\nPort=" + device.port + "\n";
}

bool RegisterDevice(const platform::MachineRoot& root, const DialUpDevice& device) {
    if (!IsComName(device.port) || device.type.empty() || device.name.empty() ||
        HasControl(device.type) || HasControl(device.name))
        return false;
    const auto folder = root.DialUpDir() / kDevicesFolder;
    platform::MachineRoot::EnsureDir(folder);
    return platform::WriteFileAtomically(folder / (device.port + kDeviceSuffix),
                                         FormatDevice(device), 0644);
}

void UnregisterDevice(const platform::MachineRoot& root, std::string_view port) {
    // A port that is not a COM name is ignored, so only a "COM<digits>.device" file inside the
    // devices folder is ever removed.
    if (!IsComName(port)) return;
    std::error_code ignored;
    std::filesystem::remove(root.DialUpDir() / kDevicesFolder / (std::string(port) + kDeviceSuffix),
                            ignored);
}

std::vector<DialUpDevice> EnumDevices(const platform::MachineRoot& root) {
    std::vector<DialUpDevice> devices;
    std::error_code ec;
    // With an error code, a missing or unreadable folder gives an empty loop instead of an
    // exception.
    for (const auto& file :
         std::filesystem::directory_iterator(root.DialUpDir() / kDevicesFolder, ec)) {
        if (file.path().extension() != kDeviceSuffix) continue;
        auto text = platform::ReadWholeFile(file.path());
        if (!text) continue;
        if (auto device = ParseDevice(*text)) devices.push_back(*device);
    }
    // Ordinary string order, so "COM10" comes before "COM4".
    std::sort(devices.begin(), devices.end(),
              [](const DialUpDevice& a, const DialUpDevice& b) { return a.port < b.port; });
    return devices;
}

}  // namespace ras
