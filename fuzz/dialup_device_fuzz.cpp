// A dial-up device's file ("COM4.device"), written by a driver bridge, the
// simulator or anyone who can write the devices folder: a device read has
// a COM port name and texts RegisterDevice would accept, and written back
// reads back the same.
//
// Input: the file text.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ras/devices.h"

namespace {

bool HasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

bool IsComName(std::string_view port) {
    if (port.size() < 4 || port.size() > 6 || port.substr(0, 3) != "COM") return false;
    for (char c : port.substr(3))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<ras::DialUpDevice> read = ras::ParseDevice(text);
    if (!read) return 0;
    // The port becomes a file name: only "COM" and digits.
    FUZZ_CHECK(IsComName(read->port));
    FUZZ_CHECK(!read->type.empty() && !read->name.empty());
    FUZZ_CHECK(!HasControl(read->type) && !HasControl(read->name));

    const std::string written = ras::FormatDevice(*read);
    const std::optional<ras::DialUpDevice> reread = ras::ParseDevice(written);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->type == read->type && reread->name == read->name &&
               reread->port == read->port);
    return 0;
}
