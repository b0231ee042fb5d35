// The names the service-table views give the services of a USIM's service
// table and enabled-services table, by service number.
#pragma once

namespace modem::usim_files {

// Services above this number are not listed.
inline constexpr int kLastListedService = 72;

// The name of service `service` (1 to kLastListedService); "Unknown" for
// any other number.
const char* ServiceName(int service);

}  // namespace modem::usim_files
