#include "devbridge/device_ids.h"

#include <cstdio>

namespace devbridge {

namespace {

// FNV-1a: a stable 32-bit digest of the text.
uint32_t Digest(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// The last port number of "1-2.3" ("3"); digits only, as the bus path is.
std::string LastPort(const std::string& busPath) {
    const size_t cut = busPath.find_last_of("-.");
    std::string port = cut == std::string::npos ? busPath : busPath.substr(cut + 1);
    for (char c : port)
        if (c < '0' || c > '9') return "0";
    return port.empty() ? "0" : port;
}

}  // namespace

devices::DeviceInstance InstanceForPort(const std::string& busPath, uint16_t product) {
    char productText[8];
    std::snprintf(productText, sizeof productText, "%04x", static_cast<unsigned>(product));
    const std::string deviceId =
        "6&" + Hex8(Digest(busPath + "/" + productText)) + "&0&" + LastPort(busPath);
    return devices::DeviceInstance{deviceId, "7&" + Hex8(Digest(deviceId)) + "&0&000"};
}

}  // namespace devbridge
