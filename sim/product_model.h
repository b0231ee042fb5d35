// The modem models the simulator can play: which product number it reports
// on the USB bus and under which driver service its interfaces are listed.
#pragma once

#include <optional>
#include <string>

namespace zsim {

inline constexpr const char* kVendorId = "3f9c";
inline constexpr const char* kMakerName = "VELMORA";

struct ProductModel {
    std::string productId;    // four hex digits, as in "Pid_8832"
    std::string serviceName;  // "vmusbser8832", or "vmusbser" for the generic driver

    // "SYSTEM\CurrentControlSet\Services\<service>"
    std::string ServiceKey() const;
    // "SYSTEM\CurrentControlSet\Services\<service>\Enum": the device list.
    std::string DeviceListKey() const;
    // "USB\Vid_3f9c&Pid_<product>"
    std::string HardwareId() const;
};

inline constexpr const char* kDefaultProduct = "8832";

// "8831", "8832", "8833" and "8841" have their own driver service; any other
// four-digit hex product, and "generic" (product 8830), is served by the
// generic driver. Nothing for text that is not a product.
std::optional<ProductModel> ProductModelFor(const std::string& product);

}  // namespace zsim
