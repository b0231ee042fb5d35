// The sysfs texts the device bridge reads (a device's ids and interface
// numbers, the names of its folders and ttys), which a USB device's
// descriptors fill: a value is taken only in its exact form, and a name
// taken never leaves its folder when it becomes part of a path or a
// registry key.
//
// Input: a bus path (one length byte and its bytes), then the text checked.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "devbridge/device_ids.h"
#include "devbridge/usb_modem.h"
#include "fuzz_check.h"

namespace {

bool OnlyOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

std::string_view WithoutLineFeed(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const std::string busPath(input.ShortText());
    const std::string_view text = input.Rest();

    if (const std::optional<uint16_t> id = devbridge::ParseUsbId(text)) {
        char back[8];
        std::snprintf(back, sizeof back, "%04x", static_cast<unsigned>(*id));
        FUZZ_CHECK(Lower(WithoutLineFeed(text)) == back);
    }
    if (const std::optional<int> number = devbridge::ParseInterfaceNumber(text)) {
        char back[8];
        std::snprintf(back, sizeof back, "%02x", static_cast<unsigned>(*number));
        FUZZ_CHECK(Lower(WithoutLineFeed(text)) == back);
    }

    // Names that become path parts and key parts: no separators, no "..".
    if (devbridge::IsBusPath(text)) {
        FUZZ_CHECK(OnlyOf(text, "0123456789-."));
        FUZZ_CHECK(text.find("..") == std::string_view::npos && text.front() != '.' &&
                   text.back() != '.');
    }
    if (devbridge::IsTtyName(text)) {
        FUZZ_CHECK(text.substr(0, 3) == "tty");
        FUZZ_CHECK(OnlyOf(text, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
        FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(text.back())));
    }
    if (devbridge::IsInterfaceFolderOf(text, busPath)) {
        FUZZ_CHECK(text.substr(0, busPath.size()) == busPath);
        const std::string_view rest = text.substr(busPath.size());
        FUZZ_CHECK(rest.size() >= 4 && rest.front() == ':' &&
                   OnlyOf(rest.substr(1), "0123456789."));
        FUZZ_CHECK(rest.find('.') == rest.rfind('.'));
    }

    // The registry ids of a device: hex digits, '&' and the port's digits,
    // whatever the bus path holds.
    const devices::DeviceInstance instance =
        devbridge::InstanceForPort(std::string(text), static_cast<uint16_t>(size));
    FUZZ_CHECK(OnlyOf(instance.deviceId, "0123456789abcdef&"));
    FUZZ_CHECK(OnlyOf(instance.interfaceStem, "0123456789abcdef&"));
    FUZZ_CHECK(instance.deviceId.size() <= 2 + 8 + 3 + text.size() + 1);
    return 0;
}
