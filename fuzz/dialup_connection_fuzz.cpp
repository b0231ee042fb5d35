// A connection's file in the dial-up layer's connections folder, which any
// local process may have written: a file read as a connection has a handle
// and a live-looking owner, and written back reads back the same.
//
// Input: the file text.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ras/connections.h"

namespace {

using ras::ActiveConnection;

bool Same(const ActiveConnection& a, const ActiveConnection& b) {
    return a.handle == b.handle && a.ownerPid == b.ownerPid && a.entryName == b.entryName &&
           a.deviceType == b.deviceType && a.deviceName == b.deviceName && a.state == b.state &&
           a.error == b.error && a.bytesSent == b.bytesSent && a.bytesReceived == b.bytesReceived &&
           a.durationMs == b.durationMs;
}

bool HasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<ActiveConnection> read = ras::ParseConnection(text);
    if (!read) return 0;
    FUZZ_CHECK(read->handle != 0 && read->ownerPid > 0);
    // Publish refuses texts with control characters: a connection read is
    // one its owner could have published.
    FUZZ_CHECK(!HasControl(read->entryName) && !HasControl(read->deviceType) &&
               !HasControl(read->deviceName));

    const std::string written = ras::FormatConnection(*read);
    const std::optional<ActiveConnection> reread = ras::ParseConnection(written);
    FUZZ_CHECK(reread.has_value() && Same(*reread, *read));
    FUZZ_CHECK(ras::FormatConnection(*reread) == written);
    return 0;
}
