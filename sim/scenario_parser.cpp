/*
 * Reads scenario text into ScenarioData one line at a time. ParseScenarioText drops a UTF-8 byte
 * order mark, splits the text on '\n' and hands each line with its 1-based number to a LineParser.
 * The LineParser keeps the current section and whether its header was good. Each setting line
 * becomes a full field name whose parse function changes the data only on success, and each
 * failure is recorded as a ScenarioError with its line. LoadScenarioFile parses into a copy and
 * keeps it only when there are no errors.
 */
#include "scenario_parser.h"

#include <algorithm>
#include <cctype>

#include "platform/atomic_file.h"
#include "scenario_fields.h"

namespace zsim {

namespace {

std::string_view Trim(std::string_view text) {
    // '\n' is not in the list because lines are already split on it; '\r' is, so lines ending in
    // CRLF lose their carriage return.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

bool IsName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

// True when some field name begins with "section." and has more after it. Only the section side is
// lowered, since field names are lower case, so "[Status]" matches "status.rssi".
bool SectionExists(std::string_view section) {
    const std::string prefix = std::string(section) + ".";
    for (const ScenarioField& field : ScenarioFields()) {
        if (field.name.size() <= prefix.size()) continue;
        if (std::equal(prefix.begin(), prefix.end(), field.name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return true;
    }
    return false;
}

// Strips one pair of double quotes; false when a quote is left open.
bool Unquote(std::string_view& value) {
    // A value with no leading quote is kept as it is. A lone '"' has size 1 and counts as
    // unclosed. A value such as "Ondrel " keeps its trailing space once the quotes are gone.
    if (value.empty() || value.front() != '"') return true;
    if (value.size() < 2 || value.back() != '"') return false;
    value = value.substr(1, value.size() - 2);
    return true;
}

class LineParser {
  public:
    LineParser(ScenarioData& data, std::vector<ScenarioError>& errors)
        : data_(data), errors_(errors) {}

    void Parse(int number, std::string_view line) {
        number_ = number;
        line = Trim(line);
        // Comments are recognised only at the start of the trimmed line; a '#' later on a setting
        // line is part of its value.
        if (line.empty() || line.front() == '#' || line.front() == ';') return;
        if (line.front() == '[') return ParseSection(line);
        ParseSetting(line);
    }

  private:
    void Fail(std::string message) { errors_.push_back({number_, std::move(message)}); }

    // The keys of a section whose header is wrong are skipped: its header
    // already has the error.
    void ParseSection(std::string_view line) {
        // Cleared first, so every early return below leaves the section invalid and its keys
        // skipped.
        sectionValid_ = false;
        if (line.back() != ']') return Fail("section header without ']'");
        // Drops the '[' and the ']'; "[]" leaves an empty name, which IsName rejects.
        std::string_view name = Trim(line.substr(1, line.size() - 2));
        if (!IsName(name)) return Fail("bad section name '" + std::string(name) + "'");
        section_ = std::string(name);
        if (!SectionExists(section_)) return Fail("unknown section [" + section_ + "]");
        sectionValid_ = true;
    }

    void ParseSetting(std::string_view line) {
        // Keys under a rejected header are dropped without an error of their own.
        if (!sectionValid_) return;
        // Splits at the first '=', so a value may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return Fail("expected 'key = value'");
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        if (!IsName(key)) return Fail("bad key '" + std::string(key) + "'");
        if (!Unquote(value)) return Fail("value with an unclosed quote");
        // section_ is empty only before the first header, where the key is the full name. Since
        // keys may contain '.', key "x.y" under [status] becomes "status.x.y".
        const std::string name =
            section_.empty() ? std::string(key) : section_ + "." + std::string(key);
        const ScenarioField* field = FindScenarioField(name);
        if (!field) return Fail("unknown setting '" + name + "'");
        std::string error;
        // A failed value is reported and parsing goes on; lines parsed earlier have already
        // changed data_.
        if (!field->parse(data_, value, error)) Fail(name + ": " + error);
    }

    ScenarioData& data_;
    std::vector<ScenarioError>& errors_;
    std::string section_;
    bool sectionValid_ = true;  // no section yet counts as valid: full names are allowed
    int number_ = 0;
};

}  // namespace

std::string ScenarioError::ToString() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

std::vector<ScenarioError> ParseScenarioText(std::string_view text, ScenarioData& data) {
    std::vector<ScenarioError> errors;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    LineParser parser(data, errors);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // For the last line without a newline, substr with npos takes the rest. A text that ends
        // in '\n' ends the loop with no extra empty line.
        parser.Parse(++number, text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return errors;
}

std::vector<ScenarioError> LoadScenarioFile(const std::filesystem::path& file, ScenarioData& data) {
    const std::optional<std::string> text = platform::ReadWholeFile(file);
    // A file that cannot be read gives one error of the whole file, and data is left as it was.
    if (!text) return {{0, "cannot read the scenario file " + file.string()}};
    // The file is applied on top of the current values, not on top of the defaults.
    ScenarioData loaded = data;
    std::vector<ScenarioError> errors = ParseScenarioText(*text, loaded);
    if (errors.empty()) data = loaded;
    return errors;
}

}  // namespace zsim
