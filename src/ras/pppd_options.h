// What the pppd backend hands to pppd: the argument list (no secrets) and
// the owner-only options file that carries the account.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ras {

// Entry option bits the backend acts on.
inline constexpr uint32_t kOptionIpHeaderCompression = 0x8;
inline constexpr uint32_t kOptionRemoteDefaultGateway = 0x10;
inline constexpr uint32_t kOptionModemLights = 0x100;
inline constexpr uint32_t kOptionSwCompression = 0x200;

// pppd on the tty that answered CONNECT: stays attached, does not ask the
// peer to authenticate, takes DNS from the peer, the default route and the
// compressions as the entry's options say; the account comes from
// `optionsFile` ("file <path>"), never from the argument list.
std::vector<std::string> BuildPppdArguments(std::string_view pppdPath, std::string_view ttyPath,
                                            uint32_t entryOptions, std::string_view optionsFile);

// A word as pppd's option parser reads it back: in double quotes, with
// '\\' and '"' escaped and control bytes as octal escapes.
std::string QuotePppdWord(std::string_view word);

// `user "<name>"` and `password "<password>"`, one per line.
std::string BuildPppdAccountOptions(std::string_view userName, std::string_view password);

}  // namespace ras
