// The own number and the USIM's home network. An empty own number means the
// modem is not activated yet; the USIM's home network decides which class of
// USIM the display treats it as, and whether it is supported at all.
#include <cstring>

#include "log/debug_log.h"
#include "modem/cf_exchange.h"
#include "modem/command_worker.h"
#include "modem/status_items.h"
#include "settings/settings_file.h"

namespace modem {

namespace {

constexpr const char* kUnsupportedUsim =
    "지원하지 않는 USIM 입니다.\n모뎀을 PC에서 분리하고\nUSIM을 교체하여 주십시오. ";

// The operator's home network is "99977"; its country code is the first
// three digits.
constexpr const char* kHomeCountryCode = "999";
// A test USIM: country 001, network 01.
constexpr const char* kTestCountryCode = "001";
constexpr const char* kTestNetworkCode = "01";
constexpr int kTestUsimOwnNumberCount = 99;

constexpr uint8_t kUsimTypeSupported = 0xF0;
constexpr uint8_t kUsimTypeUnsupported = 0xF1;

// Asks for an empty own number again this many times before going on.
constexpr int kEmptyNumberRetries = 20;
constexpr int kRetryCounterWrap = 1000000000;
constexpr uint8_t kNoDigit = 15;

enum UsimNetworkClass : int {
    kHomeTyped = 1,
    kForeignTyped = 2,
    kHomeUntyped = 3,
    kForeignUntyped = 4,
};

void CountRefusedRequest(ModemState& state) {
    const int retries = state.ownerNumberRetries.load();
    state.ownerNumberRetries.store(retries >= kRetryCounterWrap ? 1 : retries + 1);
}

// Characters above '0', so zeros in the number do not count.
int CountOwnNumber(const std::string& ownNumber) {
    int count = 0;
    for (char c : ownNumber)
        if (static_cast<unsigned char>(c) > '0') ++count;
    return count;
}

// One digit per byte; a byte 15 (no digit) reads as a space.
std::string DigitText(const uint8_t* digits, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += digits[i] == kNoDigit ? ' ' : static_cast<char>('0' + digits[i]);
    return text;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

void RejectUsim(CommandWorker& worker) {
    worker.View().ShowControl(kProgressBar, Visibility::Hidden);
    worker.SetStatusText(kUnsupportedUsim);
    worker.Box(kUnsupportedUsim, platform::MessageIcon::Warning);
    worker.Queue(DM_STOP_WORK, QueueEnd::Head);
}

// Sets the USIM's class from its home network; false when the USIM is not
// supported.
bool ClassifyUsim(CommandWorker& worker, const cf::OwnerNumberRecord& record) {
    ModemState& state = worker.State();
    const bool typeReported = state.usimTypeReported.load();
    const uint8_t type = state.usimType.load();
    if (typeReported && type == kUsimTypeSupported) return true;
    if (typeReported && type == kUsimTypeUnsupported) return false;

    const std::string country = DigitText(record.countryCode, sizeof record.countryCode);
    const std::string network = DigitText(record.networkCode, sizeof record.networkCode);
    if (Contains(country, kHomeCountryCode)) {
        state.usimNetworkClass.store(typeReported ? kHomeTyped : kHomeUntyped);
        return true;
    }
    state.usimNetworkClass.store(typeReported ? kForeignTyped : kForeignUntyped);
    if (Contains(country, kTestCountryCode) && Contains(network, kTestNetworkCode))
        state.ownNumberCount.store(kTestUsimOwnNumberCount);
    return true;
}

}  // namespace

void RunGetOwnerNumber(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_OWNER_NUM));
    const uint8_t result = cf::Send(worker, cf::kOwnerNumber);
    worker.CountExchange(result);
    if (result != 0) {
        DebugLog(LEVEL_ERR, "Get OWNER Number error ");
        return;
    }
    ModemState& state = worker.State();
    state.ownNumberCount.store(0);
    const auto reply = cf::LastReply<cf::OwnerNumberReply>(worker);
    if (reply.header.Status() != 0) {
        worker.Queue(DM_GET_OWNER_NUM, QueueEnd::Head);
        CountRefusedRequest(state);
        worker.AppendInfoProgress();
        return;
    }

    const cf::OwnerNumberRecord& record = reply.record;
    state.UpdateRecords(
        [&](ModemRecords& r) { std::memcpy(r.ownerNumber.data(), &record, sizeof record); });
    const std::string ownNumber = record.OwnNumber();
    const int count = CountOwnNumber(ownNumber);
    state.ownNumberCount.store(count);
    if (ownNumber.empty()) settings::Write(settings::kOwnNumber, "");
    if (count > 0) {
        settings::Write(settings::kOwnNumber, ownNumber);
        state.ownerNumberRetries.store(0);
    }
    DebugLog(LEVEL_ST, "MSISDN =%d", count);

    if (count == 0 && state.ownerNumberRetries.load() < kEmptyNumberRetries) {
        state.ownerNumberRetries.fetch_add(1);
        worker.Queue(DM_GET_OWNER_NUM, QueueEnd::Head);
        return;
    }

    if (ClassifyUsim(worker, record))
        worker.Queue(DM_GET_INFO_VER, QueueEnd::Head);
    else
        RejectUsim(worker);
}

}  // namespace modem
