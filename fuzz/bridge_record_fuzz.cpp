// The device bridge's record of what it registered ("device-bridge.state"),
// which a crash may have torn or a hand edited: a device read is a sold
// product with ids of hex digits and '&', and written back reads back the
// same.
//
// Input: the file text.
#include <string>
#include <vector>

#include "devbridge/bridge_record.h"
#include "fuzz_check.h"

namespace {

bool IsIdText(const std::string& id) {
    return !id.empty() && id.find_first_not_of("0123456789abcdefABCDEF&") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<devbridge::RecordedDevice> read = devbridge::ParseRecord(text);
    for (const devbridge::RecordedDevice& device : read) {
        FUZZ_CHECK(IsIdText(device.instance.deviceId) && IsIdText(device.instance.interfaceStem));
        FUZZ_CHECK(device.model.productId.size() == 4);
    }
    const std::string written = devbridge::FormatRecord(read);
    const std::vector<devbridge::RecordedDevice> reread = devbridge::ParseRecord(written);
    FUZZ_CHECK(reread.size() == read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(reread[i].model.productId == read[i].model.productId);
        FUZZ_CHECK(reread[i].model.serviceName == read[i].model.serviceName);
        FUZZ_CHECK(reread[i].instance.deviceId == read[i].instance.deviceId);
        FUZZ_CHECK(reread[i].instance.interfaceStem == read[i].instance.interfaceStem);
    }
    FUZZ_CHECK(devbridge::FormatRecord(reread) == written);
    return 0;
}
