/*
 * Turns product text or a USB product number into a ProductModel and builds the registry paths of
 * its driver service. The four models in kModelsWithOwnService get the service "vmusbser" followed
 * by their id. ProductModelFor gives every other hex product the generic service, while
 * SoldProduct gives nothing for it.
 */
#include "devices/product_model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace devices {

namespace {

constexpr std::array<const char*, 4> kModelsWithOwnService = {"8831", "8832", "8833", "8841"};
constexpr const char* kGenericProduct = "8830";
constexpr const char* kGenericService = "vmusbser";

// Exactly four hex digits in either case: "883g" and "88320" both fail.
bool IsHexProduct(const std::string& text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

std::string ProductModel::ServiceKey() const {
    return "SYSTEM\\CurrentControlSet\\Services\\" + serviceName;
}

std::string ProductModel::DeviceListKey() const {
    return ServiceKey() + "\\Enum";
}

std::string ProductModel::HardwareId() const {
    return std::string("USB\\Vid_") + kVendorId + "&Pid_" + productId;
}

std::optional<ProductModel> ProductModelFor(const std::string& product) {
    std::string id = product;
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Typing "8830" gives the same model through the last return.
    if (id == "generic") return ProductModel{kGenericProduct, kGenericService};
    if (!IsHexProduct(id)) return std::nullopt;
    for (const char* model : kModelsWithOwnService)
        if (id == model) return ProductModel{id, std::string(kGenericService) + id};
    return ProductModel{id, kGenericService};
}

std::optional<ProductModel> SoldProduct(uint16_t productNumber) {
    char id[8];
    // Zero-padded lower-case hex: 0x41 gives "0041", which matches no model.
    std::snprintf(id, sizeof id, "%04x", static_cast<unsigned>(productNumber));
    for (const char* model : kModelsWithOwnService)
        if (std::string(id) == model) return ProductModel{id, std::string(kGenericService) + id};
    return std::nullopt;
}

}  // namespace devices
