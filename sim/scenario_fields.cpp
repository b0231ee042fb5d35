#include "scenario_fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace zsim {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Decimal, or hexadecimal after "0x"; a leading '-' for signed fields.
bool ParseInteger(std::string_view text, long long& value) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

template <typename T, typename Access>
ScenarioField IntegerField(std::string name, Access access) {
    constexpr long long kMin = std::numeric_limits<T>::min();
    constexpr long long kMax = std::numeric_limits<T>::max();
    ScenarioField field;
    field.name = std::move(name);
    field.help = "integer " + std::to_string(kMin) + ".." + std::to_string(kMax);
    field.parse = [access](ScenarioData& data, std::string_view text, std::string& error) {
        long long value = 0;
        if (!ParseInteger(text, value)) {
            error = "'" + std::string(text) + "' is not a number";
            return false;
        }
        if (value < kMin || value > kMax) {
            error = std::to_string(value) + " is outside " + std::to_string(kMin) + ".." +
                    std::to_string(kMax);
            return false;
        }
        access(data) = static_cast<T>(value);
        return true;
    };
    field.format = [access](const ScenarioData& data) {
        return std::to_string(static_cast<long long>(access(data)));
    };
    return field;
}

template <typename Access>
ScenarioField TextField(std::string name, size_t maxBytes, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    field.help = "text of at most " + std::to_string(maxBytes) + " bytes";
    field.parse = [access, maxBytes](ScenarioData& data, std::string_view text,
                                     std::string& error) {
        if (text.size() > maxBytes) {
            error = "text is longer than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        if (text.find('\0') != std::string_view::npos) {
            error = "text holds a zero byte";
            return false;
        }
        access(data) = std::string(text);
        return true;
    };
    field.format = [access](const ScenarioData& data) { return access(data); };
    return field;
}

// Digits one per byte; 'F' (or a missing trailing digit) is the "no digit" 15.
template <size_t N, typename Access>
ScenarioField DigitsField(std::string name, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    field.help = "up to " + std::to_string(N) + " digits, F for no digit";
    field.parse = [access](ScenarioData& data, std::string_view text, std::string& error) {
        if (text.size() > N) {
            error = "more than " + std::to_string(N) + " digits";
            return false;
        }
        std::array<uint8_t, N> digits;
        digits.fill(kNoDigit);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                digits[i] = static_cast<uint8_t>(c - '0');
            } else if (c == 'F' || c == 'f') {
                digits[i] = kNoDigit;
            } else {
                error = "'" + std::string(text) + "' holds a character other than 0-9 or F";
                return false;
            }
        }
        access(data) = digits;
        return true;
    };
    field.format = [access](const ScenarioData& data) {
        std::string text;
        for (uint8_t digit : access(data))
            text += digit <= 9 ? static_cast<char>('0' + digit) : 'F';
        return text;
    };
    return field;
}

std::vector<ScenarioField> BuildFields() {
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
    return fields;
}

}  // namespace

const std::vector<ScenarioField>& ScenarioFields() {
    static const std::vector<ScenarioField> fields = BuildFields();
    return fields;
}

const ScenarioField* FindScenarioField(std::string_view name) {
    for (const ScenarioField& field : ScenarioFields())
        if (EqualsIgnoringCase(field.name, name)) return &field;
    return nullptr;
}

}  // namespace zsim
