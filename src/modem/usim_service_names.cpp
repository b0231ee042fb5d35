/*
 * Names the services of a USIM service table by service number. Service n reads kNames[n-1], so
 * service 1 is "Local Phone Book" and service 72 is the last row. Numbers outside 1 to
 * kLastListedService read "Unknown", and so does service 71, whose row is kUnknown.
 */
#include "modem/usim_service_names.h"

#include <array>
#include <cstddef>

namespace modem::usim_files {

namespace {

// One pointer serves both row 71 of the table and ServiceName's out-of-range answer, so the two
// give the same text.
constexpr const char* kUnknown = "Unknown";

// The array is sized by kLastListedService, and its rows go in service order with no gaps.
// Inserting or removing a row shifts the name of every service after it.
constexpr std::array<const char*, kLastListedService> kNames = {
    "Local Phone Book",
    "Fixed Dialling Numbers (FDN)",
    "Extension 2",
    "Service Dialling Numbers (SDN)",
    "Extension3",
    "Barred Dialling Numbers (BDN)",
    "Extension4",
    "Outgoing Call Information (OCI and OCT)",
    "Incoming Call Information (ICI and ICT)",
    "Short Message Storage (SMS)",
    "Short Message Status Reports (SMSR)",
    "Short Message Service Parameters (SMSP)",
    "Advice of Charge (AoC)",
    "Capability Configuration Parameters (CCP)",
    "Cell Broadcast Message Identifier",
    "Cell Broadcast Message Identifier Ranges",
    "Group Identifier Level 1",
    "Group Identifier Level 2",
    "Service Provider Name",
    "User controlled PLMN selector with Access Technology",
    "MSISDN",
    "Image (IMG)",
    "Support of Localised Service Areas (SoLSA)",
    "Enhanced Multi-Level Precedence and Pre-emption Service",
    "Automatic Answer for eMLPP",
    "RFU",
    "GSM Access",
    "Data download via SMS-PP",
    "Data download via SMS-CB",
    "Call Control by USIM",
    "MO-SMS Control by USIM",
    "RUN AT COMMAND command",
    "shall be set to '1'",
    "Enabled Services Table",
    "APN Control List (ACL)",
    "Depersonalisation Control Keys",
    "Co-operative Network List",
    "GSM security context",
    "CPBCCH Information",
    "Call Control by USIM",
    "MExE",
    "Operator controlled PLMN selector with Access Technology",
    "HPLMN selector with Access Technology",
    "Extension 5",
    "PLMN Network Name",
    "Operator PLMN List",
    "Mailbox Dialling Numbers",
    "Message Waiting Indication Status",
    "Call Forwarding Indication Status",
    "Reserved and shall be ignored",
    "Service Provider Display Information",
    "Multimedia Messaging Service (MMS)",
    "Extension 8",
    "Call control on GPRS by USIM",
    "MMS User Connectivity Parameters",
    "Network's indication of alerting in the MS (NIA)",
    "VGCS Group Identifier List (EFVGCS and EFVGCSS)",
    "VBS Group Identifier List (EFVBS and EFVBSS)",
    "Pseudonym",
    "User Controlled PLMN selector for WLAN access",
    "Operator Controlled PLMN selector for WLAN access",
    "User controlled WSID list",
    "Operator controlled WSID list",
    "VGCS security",
    "VBS security",
    "WLAN Reauthentication Identity",
    "Multimedia Messages Storage",
    "Generic Bootstrapping Architecture (GBA)",
    "MBMS security",
    "Data download via USSD and USSD application mode",
    kUnknown,
    "Additional TERMINAL PROFILE after UICC activation",
};

}  // namespace

const char* ServiceName(int service) {
    // The range test comes before the index, so 0, negative numbers and numbers above 72 never
    // reach kNames. For example, 0 and 73 both give "Unknown".
    if (service < 1 || service > kLastListedService) return kUnknown;
    // Services count from 1 and the array from 0, so service 30 reads kNames[29], which is "Call
    // Control by USIM".
    return kNames[static_cast<size_t>(service - 1)];
}

}  // namespace modem::usim_files
