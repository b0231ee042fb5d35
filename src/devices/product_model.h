// The modem models: which product number a modem reports on the USB bus and
// under which driver service its interfaces are listed. The simulator plays
// any of them; the device bridge registers the ones the modem is sold as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devices {

inline constexpr const char* kVendorId = "3f9c";
inline constexpr uint16_t kVendorNumber = 0x3f9c;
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

// The products the modem is sold as (0x8831, 0x8832, 0x8833, 0x8841), each
// with its own driver service; nothing for any other product number.
std::optional<ProductModel> SoldProduct(uint16_t productNumber);

}  // namespace devices
