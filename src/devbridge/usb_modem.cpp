/*
 * Reads a modem's identity and ttys from sysfs. ReadUsbModem resolves a USB device folder and
 * checks its vendor and product attributes. It then maps each interface folder's bInterfaceNumber
 * to the tty found beneath it. ScanSysfs applies this to every bus-path entry of a sysfs tree. The
 * name checks limit the accepted names to short runs of digits, letters and the separators each
 * format allows, and every attribute read is bounded.
 */
#include "devbridge/usb_modem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "devices/product_model.h"

namespace devbridge {

namespace fs = std::filesystem;

namespace {

// sysfs attributes are one short line; anything longer is not one of them.
constexpr size_t kAttributeLimit = 64;

std::string_view WithoutLineFeed(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return text;
}

bool AllOf(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}

// Example: "8832\n" with 4 digits gives 0x8832, while "832\n" or "8832x" give nothing; the exact
// length keeps stoul from overflowing or reading a sign.
std::optional<unsigned> ParseHex(std::string_view text, size_t digits) {
    text = WithoutLineFeed(text);
    if (text.size() != digits || !AllOf(text, std::isxdigit)) return std::nullopt;
    return static_cast<unsigned>(std::stoul(std::string(text), nullptr, 16));
}

// Reads at most limit + 1 bytes in one read, so a file longer than the limit is refused instead of
// cut; O_NOFOLLOW refuses a symbolic link as the final component.
std::optional<std::string> ReadAttribute(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    char buffer[kAttributeLimit + 1];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0 || static_cast<size_t>(n) > kAttributeLimit) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(n));
}

// The tty below an interface folder: "ttyUSB0" (a USB serial port, with its
// tty inside) or "tty/ttyACM0" (an ACM port).
std::string TtyOfInterface(const fs::path& interfaceFolder) {
    std::error_code ec;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(interfaceFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (IsTtyName(name) && entry.is_directory(ec)) names.push_back(name);
    }
    // The ACM layout is only tried when no tty folder sits directly in the interface folder; ec is
    // shared, so a missing tty folder just yields no names.
    if (names.empty())
        for (const fs::directory_entry& entry : fs::directory_iterator(interfaceFolder / "tty", ec))
            if (IsTtyName(entry.path().filename().string()) && entry.is_directory(ec))
                names.push_back(entry.path().filename().string());
    // One serial port per interface; the first by name when a folder holds more.
    return names.empty() ? std::string() : *std::min_element(names.begin(), names.end());
}

}  // namespace

bool UsbModem::HasTty() const {
    return std::any_of(ttys.begin(), ttys.end(), [](const std::string& t) { return !t.empty(); });
}

std::optional<uint16_t> ParseUsbId(std::string_view text) {
    const std::optional<unsigned> id = ParseHex(text, 4);
    if (!id) return std::nullopt;
    return static_cast<uint16_t>(*id);
}

std::optional<int> ParseInterfaceNumber(std::string_view text) {
    const std::optional<unsigned> number = ParseHex(text, 2);
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
}

// Example: "1-2.3" passes, while "usb1" (no dash), "1-" and "1-2..3" (an empty port) and "1-2:1.0"
// (a colon in a port) fail.
bool IsBusPath(std::string_view name) {
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() > 32) return false;
    if (!AllOf(name.substr(0, dash), std::isdigit)) return false;
    std::string_view ports = name.substr(dash + 1);
    while (true) {
        const size_t dot = ports.find('.');
        const std::string_view port = ports.substr(0, dot);
        if (port.empty() || !AllOf(port, std::isdigit)) return false;
        if (dot == std::string_view::npos) return true;
        ports.remove_prefix(dot + 1);
    }
}

// Needs "tty", at least one letter, then only digits, at least one, to the end: "ttyUSB0" and
// "ttyACM12" pass, while "tty0" and "ttyS" fail.
bool IsTtyName(std::string_view name) {
    if (name.size() < 4 || name.size() > 32 || name.substr(0, 3) != "tty") return false;
    size_t i = 3;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) ++i;
    return i > 3 && i < name.size() && AllOf(name.substr(i), std::isdigit);
}

// Example: with bus path "1-2.3", "1-2.3:1.0" passes, while "1-2.3:1" and "1-2.30:1.0" fail.
bool IsInterfaceFolderOf(std::string_view name, std::string_view busPath) {
    if (name.size() <= busPath.size() + 1 || name.substr(0, busPath.size()) != busPath ||
        name[busPath.size()] != ':')
        return false;
    const std::string_view rest = name.substr(busPath.size() + 1);  // "1.0"
    const size_t dot = rest.find('.');
    return dot != 0 && dot != std::string_view::npos && dot + 1 < rest.size() &&
           AllOf(rest.substr(0, dot), std::isdigit) && AllOf(rest.substr(dot + 1), std::isdigit);
}

std::optional<UsbModem> ReadUsbModem(const fs::path& deviceFolder) {
    std::error_code ec;
    // canonical resolves the symbolic links that sysfs device lists hold, so the folder's own name
    // is the bus path.
    const fs::path folder = fs::canonical(deviceFolder, ec);
    if (ec) return std::nullopt;
    UsbModem modem;
    modem.busPath = folder.filename().string();
    if (!IsBusPath(modem.busPath)) return std::nullopt;

    const std::optional<std::string> vendorText = ReadAttribute(folder / "idVendor");
    const std::optional<std::string> productText = ReadAttribute(folder / "idProduct");
    if (!vendorText || !productText) return std::nullopt;
    const std::optional<uint16_t> vendor = ParseUsbId(*vendorText);
    const std::optional<uint16_t> product = ParseUsbId(*productText);
    // Only the maker's vendor number together with a product that SoldProduct accepts yields a
    // modem.
    if (vendor != devices::kVendorNumber || !product || !devices::SoldProduct(*product))
        return std::nullopt;
    modem.product = *product;

    std::vector<fs::path> interfaces;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (IsInterfaceFolderOf(entry.path().filename().string(), modem.busPath))
            interfaces.push_back(entry.path());
    if (ec) return std::nullopt;
    // Sorted so that when two interface folders report the same number, the first by path fills
    // the tty slot and the later one is skipped.
    std::sort(interfaces.begin(), interfaces.end());
    for (const fs::path& interfaceFolder : interfaces) {
        const std::optional<std::string> numberText =
            ReadAttribute(interfaceFolder / "bInterfaceNumber");
        const std::optional<int> number =
            numberText ? ParseInterfaceNumber(*numberText) : std::nullopt;
        // Unreadable interface numbers, and numbers beyond the tty array, are skipped; a modem
        // with no tty still comes back, and Apply drops it.
        if (!number || *number >= static_cast<int>(devices::kInterfaceCount)) continue;
        std::string& tty = modem.ttys[static_cast<size_t>(*number)];
        if (tty.empty()) tty = TtyOfInterface(interfaceFolder);
    }
    return modem;
}

std::vector<UsbModem> ScanSysfs(const fs::path& sysfs) {
    std::vector<UsbModem> modems;
    std::error_code ec;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(sysfs / "bus" / "usb" / "devices", ec)) {
        if (!IsBusPath(entry.path().filename().string())) continue;
        if (std::optional<UsbModem> modem = ReadUsbModem(entry.path()))
            modems.push_back(std::move(*modem));
    }
    // Sorting by bus path gives a stable order, whatever order the directory listing returns.
    std::sort(modems.begin(), modems.end(),
              [](const UsbModem& a, const UsbModem& b) { return a.busPath < b.busPath; });
    return modems;
}

}  // namespace devbridge
