/*
 * Assembles the single table of scenario settings. Each group function returns entries made with
 * the kinds from scenario_field_kinds.h, each naming a dotted setting and carrying parse and
 * format closures that reach one place in ScenarioData. BuildFields joins the groups in a fixed
 * order, ScenarioFields builds the table once on first use and keeps it for the program's
 * lifetime, and FindScenarioField looks an entry up by name. Table order carries meaning: the
 * clock mode precedes the clock time, and the views into the message-parameter record follow the
 * record itself.
 */
#include "scenario_fields.h"

#include <algorithm>

#include "scenario_field_kinds.h"
#include "scenario_network_fields.h"

namespace zsim {

namespace {

constexpr size_t kApnBytes = 100;           // the APN field of the set-APN request
constexpr size_t kOwnNumberBytes = 36;      // 37 bytes in the reply, the last one zero
constexpr size_t kCentreAddressBytes = 36;  // the address field of the message-centre request
constexpr size_t kNumberFieldBytes = 36;    // the destination field of a submission
// Index of the byte in usim.smsp that the usim.smsp_type entry reads and writes.
constexpr size_t kSmspTypeOffset = 2;
// SmspAddressField keeps its text from this byte to the end of the record.
constexpr size_t kSmspAddressOffset = 4;
constexpr size_t kAccountBytes = 64;         // the dial-up account the line accepts
constexpr long long kMaxLineRate = 8000000;  // bytes per second: far above the radio's line

// Written by hand rather than with ChoiceField because the mode is changed through the clock's
// SetMode call, not by assigning a field.
ScenarioField ClockModeField() {
    ScenarioField field;
    field.name = "modem.clock";
    field.help = "running or fixed";
    field.parse = [](ScenarioData& data, std::string_view text, std::string& error) {
        if (EqualsIgnoringCase(text, "running")) {
            data.modem.clock.SetMode(ClockMode::Running);
        } else if (EqualsIgnoringCase(text, "fixed")) {
            data.modem.clock.SetMode(ClockMode::Fixed);
        } else {
            error = "'" + std::string(text) + "' is not one of: running, fixed";
            return false;
        }
        return true;
    };
    field.format = [](const ScenarioData& data) {
        // Any mode other than Fixed formats as "running".
        return std::string(data.modem.clock.Mode() == ClockMode::Fixed ? "fixed" : "running");
    };
    return field;
}

ScenarioField ClockTimeField() {
    ScenarioField field;
    field.name = "modem.time";
    field.help = "YYYY-MM-DD hh:mm:ss, or now (the PC's local time)";
    field.parse = [](ScenarioData& data, std::string_view text, std::string& error) {
        // "now" takes the host's local time from ModemClock::HostNow and anything else goes
        // through ParseCivilTime; if either yields no value, the error below is set and the clock
        // is left alone.
        const std::optional<CivilTime> time =
            EqualsIgnoringCase(text, "now") ? ModemClock::HostNow() : ParseCivilTime(text);
        if (!time) {
            error = "'" + std::string(text) + "' is not a date and time YYYY-MM-DD hh:mm:ss";
            return false;
        }
        data.modem.clock.SetTo(*time);
        return true;
    };
    // The value written back is the clock's current reading from Now(), not the text last parsed.
    field.format = [](const ScenarioData& data) { return FormatCivilTime(data.modem.clock.Now()); };
    return field;
}

// The message-centre address inside the USIM's message parameters: text
// from byte 4 of the record, zero-filled, its length in byte 0.
ScenarioField SmspAddressField() {
    // The address may use every byte from kSmspAddressOffset to the end of the record.
    constexpr size_t kMaxBytes = kSmspRecordSize - kSmspAddressOffset;
    ScenarioField field;
    field.name = "usim.smsp_address";
    field.help = "text of at most " + std::to_string(kMaxBytes) + " bytes (in usim.smsp)";
    field.parse = [](ScenarioData& data, std::string_view text, std::string& error) {
        // Limiting the text to space..'~' keeps every stored address byte inside what the format
        // loop below reads back.
        if (text.size() > kMaxBytes || !IsPrintableText(text)) {
            error = "not a printable text of at most " + std::to_string(kMaxBytes) + " bytes";
            return false;
        }
        auto& record = data.usim.smsp;
        // Zeroing the tail before the copy clears a longer old address; byte 0 then gets the
        // length, so "+123" stores 4 there while bytes 1 to 3 keep their old values.
        std::fill(record.begin() + kSmspAddressOffset, record.end(), 0);
        std::copy(text.begin(), text.end(), record.begin() + kSmspAddressOffset);
        record[0] = static_cast<uint8_t>(text.size());
        return true;
    };
    field.format = [](const ScenarioData& data) {
        std::string text;
        // Reading stops at the first byte outside space..'~', normally the zero fill, and byte 0
        // is not consulted; an address of full length reads on to the end of the record.
        for (size_t i = kSmspAddressOffset; i < kSmspRecordSize; ++i) {
            const char c = static_cast<char>(data.usim.smsp[i]);
            if (c < ' ' || c > '~') break;
            text += c;
        }
        return text;
    };
    return field;
}

// Each accessor is a generic lambda returning auto&, so the same lambda yields a mutable reference
// in parse and a const one in format.
std::vector<ScenarioField> StatusFields() {
    std::vector<ScenarioField> fields;
    // The status record (answer to the status poll).
    fields.push_back(IntegerField<uint8_t>(
        "status.sys_mode", [](auto& d) -> auto& { return d.status.sysMode; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.rf_mode", [](auto& d) -> auto& { return d.status.rfMode; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.state", [](auto& d) -> auto& { return d.status.state; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.call_state", [](auto& d) -> auto& { return d.status.callState; }));
    // The count is an int16_t, so negative values down to -32768 parse as well.
    fields.push_back(IntegerField<int16_t>(
        "status.new_sms_cnt", [](auto& d) -> auto& { return d.status.newSmsCount; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.roam_state", [](auto& d) -> auto& { return d.status.roamState; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.srv_status", [](auto& d) -> auto& { return d.status.srvStatus; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.rssi", [](auto& d) -> auto& { return d.status.rssi; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.data_state", [](auto& d) -> auto& { return d.status.dataState; }));
    fields.push_back(DigitsField<6>(
        "status.ons_record", [](auto& d) -> auto& { return d.status.onsRecord; }));
    // The record has 19 bytes for the name, the last one its terminating zero.
    fields.push_back(TextField(
        "status.prv_name", 18, [](auto& d) -> auto& { return d.status.prvName; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.any_reg_to_sim", [](auto& d) -> auto& { return d.status.anyRegToSim; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.any_input_fail_to_sim",
        [](auto& d) -> auto& { return d.status.anyInputFailToSim; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.any_cause_err", [](auto& d) -> auto& { return d.status.anyCauseErr; }));
    fields.push_back(IntegerField<uint8_t>(
        "status.not_reg_to_sim", [](auto& d) -> auto& { return d.status.notRegToSim; }));
    // The start-up check.
    fields.push_back(IntegerField<uint8_t>(
        "etc.flags", [](auto& d) -> auto& { return d.etc.flags; }));
    // The radio debug state of the engineering view.
    fields.push_back(IntegerField<uint16_t>(
        "debug.status", [](auto& d) -> auto& { return d.debug.status; }));
    fields.push_back(IntegerField<uint16_t>(
        "debug.freq", [](auto& d) -> auto& { return d.debug.frequency; }));
    fields.push_back(IntegerField<uint16_t>(
        "debug.psc", [](auto& d) -> auto& { return d.debug.psc; }));
    fields.push_back(IntegerField<int16_t>(
        "debug.rssi", [](auto& d) -> auto& { return d.debug.rssi; }));
    fields.push_back(IntegerField<uint16_t>(
        "debug.drx", [](auto& d) -> auto& { return d.debug.drxCycle; }));
    fields.push_back(DigitsField<6>(
        "debug.plmn", [](auto& d) -> auto& { return d.debug.plmn; }));
    fields.push_back(IntegerField<uint8_t>(
        "debug.cnid", [](auto& d) -> auto& { return d.debug.cnid; }));
    fields.push_back(IntegerField<uint8_t>(
        "debug.mm_state", [](auto& d) -> auto& { return d.debug.mmState; }));
    fields.push_back(IntegerField<uint8_t>(
        "debug.rrc_state", [](auto& d) -> auto& { return d.debug.rrcState; }));
    fields.push_back(IntegerField<uint8_t>(
        "debug.net_op_mode", [](auto& d) -> auto& { return d.debug.netOpMode; }));
    fields.push_back(DigitsField<16>(
        "debug.imsi", [](auto& d) -> auto& { return d.debug.imsi; }));
    fields.push_back(IntegerField<int16_t>(
        "debug.tx", [](auto& d) -> auto& { return d.debug.txPower; }));
    fields.push_back(IntegerField<int16_t>(
        "debug.rscp", [](auto& d) -> auto& { return d.debug.rscp; }));
    fields.push_back(IntegerField<int16_t>(
        "debug.ecio", [](auto& d) -> auto& { return d.debug.ecio; }));
    fields.push_back(IntegerField<uint16_t>(
        "debug.lac", [](auto& d) -> auto& { return d.debug.lac; }));
    fields.push_back(IntegerField<uint8_t>(
        "debug.rac", [](auto& d) -> auto& { return d.debug.rac; }));
    // The widest range in the table, 0..4294967295, still fits the long long that ParseInteger
    // produces.
    fields.push_back(IntegerField<uint32_t>(
        "debug.bler", [](auto& d) -> auto& { return d.debug.bler; }));
    return fields;
}

std::vector<ScenarioField> ModemFields() {
    std::vector<ScenarioField> fields;
    fields.push_back(IntegerField<uint8_t>(
        "modem.service_flags", [](auto& d) -> auto& { return d.modem.serviceFlags; }));
    fields.push_back(IntegerField<uint16_t>(
        "modem.version_major", [](auto& d) -> auto& { return d.modem.versionMajor; }));
    fields.push_back(IntegerField<uint16_t>(
        "modem.version_minor", [](auto& d) -> auto& { return d.modem.versionMinor; }));
    fields.push_back(IntegerField<uint16_t>(
        "modem.version_third", [](auto& d) -> auto& { return d.modem.versionThird; }));
    fields.push_back(TextField(
        "modem.apn", kApnBytes, [](auto& d) -> auto& { return d.modem.apn; }));
    // The mode comes first so that a dump read back sets a fixed clock exactly.
    fields.push_back(ClockModeField());
    fields.push_back(ClockTimeField());
    fields.push_back(ChoiceField<RadioPower>(
        "modem.radio", {{"on", RadioPower::On}, {"off", RadioPower::Off}},
        [](auto& d) -> auto& { return d.modem.radio; }));
    // The lower bound is 1, so a zero replug time is refused.
    fields.push_back(BoundedIntegerField<int>(
        "modem.reset_replug_ms", 1, 600000,
        [](auto& d) -> auto& { return d.modem.resetReplugMs; }));
    return fields;
}

std::vector<ScenarioField> UsimFields() {
    std::vector<ScenarioField> fields;
    fields.push_back(IntegerField<uint8_t>(
        "usim.uimstat", [](auto& d) -> auto& { return d.usim.uimstat; }));
    fields.push_back(PollCountField(
        "usim.init_polls", [](auto& d) -> auto& { return d.usim.initPolls; }));
    fields.push_back(FlagField<PinCheck>(
        "usim.pin_enabled", PinCheck::Disabled, PinCheck::Enabled,
        [](auto& d) -> auto& { return d.usim.pinCheck; }));
    fields.push_back(CodeField(
        "usim.pin", 4, 8, [](auto& d) -> auto& { return d.usim.pin; }));
    // Attempts run from 0 up to kPinAttempts; the same pattern below caps the PUK count at
    // kPukAttempts.
    fields.push_back(BoundedIntegerField<uint8_t>(
        "usim.pin_attempts", 0, kPinAttempts,
        [](auto& d) -> auto& { return d.usim.pinAttemptsLeft; }));
    fields.push_back(FlagField<bool>(
        "usim.pin_verified", false, true, [](auto& d) -> auto& { return d.usim.pinVerified; }));
    // Both digit bounds are 8, so the PUK must have exactly eight digits and its help reads "8
    // digits".
    fields.push_back(CodeField(
        "usim.puk", 8, 8, [](auto& d) -> auto& { return d.usim.puk; }));
    fields.push_back(BoundedIntegerField<uint8_t>(
        "usim.puk_attempts", 0, kPukAttempts,
        [](auto& d) -> auto& { return d.usim.pukAttemptsLeft; }));
    fields.push_back(ChoiceField<StatusWordStyle>(
        "usim.status_words", {{"gsm", StatusWordStyle::Gsm}, {"iso", StatusWordStyle::Iso}},
        [](auto& d) -> auto& { return d.usim.statusWords; }));
    fields.push_back(PollCountField(
        "usim.read_polls", [](auto& d) -> auto& { return d.usim.readPolls; }));
    fields.push_back(FlagField<bool>(
        "usim.type_reported", false, true, [](auto& d) -> auto& { return d.usim.typeReported; }));
    fields.push_back(IntegerField<uint8_t>(
        "usim.type", [](auto& d) -> auto& { return d.usim.type; }));
    fields.push_back(TextField(
        "usim.own_number", kOwnNumberBytes, [](auto& d) -> auto& { return d.usim.ownNumber; }));
    fields.push_back(DigitsField<3>(
        "usim.home_country", [](auto& d) -> auto& { return d.usim.homeCountry; }));
    fields.push_back(DigitsField<3>(
        "usim.home_network", [](auto& d) -> auto& { return d.usim.homeNetwork; }));
    // Hex records: bytes not given become 0x00 here and in the three records that follow, but 0xFF
    // in usim.fplmn.
    fields.push_back(HexRecordField<kPlmnActRecordSize>(
        "usim.plmn_act", 0x00, [](auto& d) -> auto& { return d.usim.plmnAct; }));
    fields.push_back(HexRecordField<kSmspRecordSize>(
        "usim.smsp", 0x00, [](auto& d) -> auto& { return d.usim.smsp; }));
    // Views into usim.smsp, for scenarios that only change the address.
    fields.push_back(IntegerField<uint8_t>(
        "usim.smsp_type", [](auto& d) -> auto& { return d.usim.smsp[kSmspTypeOffset]; }));
    // Shares bytes with usim.smsp above; because it comes later in the table, its address and the
    // length in byte 0 are the last values set when settings are applied in table order.
    fields.push_back(SmspAddressField());
    fields.push_back(HexRecordField<kServiceTableSize>(
        "usim.ust", 0x00, [](auto& d) -> auto& { return d.usim.serviceTable; }));
    fields.push_back(HexRecordField<kServiceTableSize>(
        "usim.est", 0x00, [](auto& d) -> auto& { return d.usim.enabledServices; }));
    fields.push_back(HexRecordField<kFplmnRecordSize>(
        "usim.fplmn", 0xFF, [](auto& d) -> auto& { return d.usim.fplmn; }));
    return fields;
}

// Besides the message settings, this group holds the phone-book settings named "pb.".
std::vector<ScenarioField> SmsFields() {
    std::vector<ScenarioField> fields;
    fields.push_back(PollCountField(
        "sms.ready_polls", [](auto& d) -> auto& { return d.sms.readyPolls; }));
    fields.push_back(IntegerField<uint8_t>(
        "sms.usim_slots", [](auto& d) -> auto& { return d.sms.usimSlots; }));
    fields.push_back(TextField(
        "sms.centre_address", kCentreAddressBytes,
        [](auto& d) -> auto& { return d.sms.centreAddress; }));
    fields.push_back(TextField(
        "sms.centre_type", 3, [](auto& d) -> auto& { return d.sms.centreType; }));
    fields.push_back(IntegerField<uint8_t>(
        "sms.modem_slots", [](auto& d) -> auto& { return d.sms.modemSlots; }));
    fields.push_back(ChoiceField<SubmitOutcome>(
        "sms.submit_result",
        {{"accepted", SubmitOutcome::Accepted}, {"refused", SubmitOutcome::Refused}},
        [](auto& d) -> auto& { return d.sms.submitOutcome; }));
    fields.push_back(BoundedIntegerField<int>(
        "sms.submit_delay_ms", 0, 600000, [](auto& d) -> auto& { return d.sms.submitDelayMs; }));
    fields.push_back(TextField(
        "sms.refused_destination", kNumberFieldBytes,
        [](auto& d) -> auto& { return d.sms.refusedDestination; }));
    // The range starts at -1, and since the field is an int, -1 is stored as given.
    fields.push_back(BoundedIntegerField<int>(
        "sms.unreadable_slot", -1, 255, [](auto& d) -> auto& { return d.sms.unreadableSlot; }));
    fields.push_back(IntegerField<uint16_t>(
        "pb.usim_slots", [](auto& d) -> auto& { return d.phoneBook.usimSlots; }));
    // Names are limited to 1..64, so a zero length is refused.
    fields.push_back(BoundedIntegerField<uint16_t>(
        "pb.max_name_length", 1, 64, [](auto& d) -> auto& { return d.phoneBook.maxNameLength; }));
    fields.push_back(IntegerField<uint16_t>(
        "pb.second_slots", [](auto& d) -> auto& { return d.phoneBook.secondSlots; }));
    return fields;
}

std::vector<ScenarioField> DialUpFields() {
    std::vector<ScenarioField> fields;
    fields.push_back(ChoiceField<DialOutcome>(
        "dialup.outcome",
        {{"connect", DialOutcome::Connect},
         {"busy", DialOutcome::Busy},
         {"no-answer", DialOutcome::NoAnswer},
         {"no-carrier", DialOutcome::NoCarrier},
         {"no-dialtone", DialOutcome::NoDialtone},
         {"error", DialOutcome::Error},
         {"no-reply", DialOutcome::NoReply}},
        [](auto& d) -> auto& { return d.dialup.outcome; }));
    fields.push_back(FlagField<bool>(
        "dialup.any_account", false, true, [](auto& d) -> auto& { return d.dialup.anyAccount; }));
    fields.push_back(TextField(
        "dialup.user", kAccountBytes, [](auto& d) -> auto& { return d.dialup.userName; }));
    fields.push_back(TextField(
        "dialup.password", kAccountBytes, [](auto& d) -> auto& { return d.dialup.password; }));
    // kMaxLineRate fits a uint32_t, so the narrowing after the range check keeps the value; 0 is
    // accepted too.
    fields.push_back(BoundedIntegerField<uint32_t>(
        "dialup.rate", 0, kMaxLineRate,
        [](auto& d) -> auto& { return d.dialup.downRateBytesPerSecond; }));
    return fields;
}

// Both voice texts share the kVoiceEntryBytes limit.
std::vector<ScenarioField> VoiceFields() {
    std::vector<ScenarioField> fields;
    fields.push_back(TextField(
        "voice.entry", kVoiceEntryBytes, [](auto& d) -> auto& { return d.voice.entry; }));
    fields.push_back(TextField(
        "voice.dialled", kVoiceEntryBytes, [](auto& d) -> auto& { return d.voice.dialled; }));
    return fields;
}

// Joins the groups in the order listed; NetworkFields comes from scenario_network_fields.h.
std::vector<ScenarioField> BuildFields() {
    std::vector<ScenarioField> fields;
    for (auto group :
         {StatusFields, ModemFields, UsimFields, SmsFields, DialUpFields, NetworkFields,
          VoiceFields}) {
        std::vector<ScenarioField> more = group();
        // Moving each group's entries into the table avoids copying their closures.
        std::move(more.begin(), more.end(), std::back_inserter(fields));
    }
    return fields;
}

}  // namespace

const std::vector<ScenarioField>& ScenarioFields() {
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; the vector is const afterwards, so references and pointers into
    // it stay valid.
    static const std::vector<ScenarioField> fields = BuildFields();
    return fields;
}

// Linear, case-blind search over whole names: "STATUS.RSSI" finds status.rssi. If two names differ
// only in case, the earlier one wins, and nullptr comes back when none matches.
const ScenarioField* FindScenarioField(std::string_view name) {
    for (const ScenarioField& field : ScenarioFields())
        if (EqualsIgnoringCase(field.name, name)) return &field;
    return nullptr;
}

}  // namespace zsim
