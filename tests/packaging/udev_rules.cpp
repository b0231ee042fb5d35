/*
 * Parse turns rules text into a list of rules, each a list of keys. It joins backslash-continued
 * lines, skips blank and # lines, and refuses any key or operator it does not know as well as any
 * GOTO without a later LABEL. Apply runs the rules in order against one device and its parent
 * chain, merging the tags, ENV assignments and substituted RUN lines of every matching rule into
 * one Outcome. Values assigned by earlier rules are seen by later ENV matches and $env{}
 * references, and a GOTO skips forward to the rule with its label.
 */
#include "packaging/udev_rules.h"

#include <fnmatch.h>

#include <regex>
#include <sstream>

namespace udevtest {

namespace {

// ENV is in both the match set and the assign set, and the operator decides which role a key
// plays.
const std::set<std::string> kMatchKeys = {"ACTION", "SUBSYSTEM", "KERNEL", "ENV", "ATTR"};
const std::set<std::string> kParentKeys = {"SUBSYSTEMS", "KERNELS", "ATTRS"};
const std::set<std::string> kAssignKeys = {"TAG", "ENV", "RUN", "GOTO", "LABEL"};

// The pattern is split at '|' and each part is tried with fnmatch, so "8831|8832" matches "8832".
// An empty pattern yields no part and matches nothing, not even an empty value.
bool Matches(const std::string& value, const std::string& pattern) {
    std::stringstream alternatives(pattern);
    std::string alternative;
    while (std::getline(alternatives, alternative, '|'))
        if (::fnmatch(alternative.c_str(), value.c_str(), 0) == 0) return true;
    return false;
}

// A missing name reads as an empty string, so a missing ATTR is matched as "".
std::string Lookup(const std::map<std::string, std::string>& map, const std::string& name) {
    const auto found = map.find(name);
    return found == map.end() ? std::string() : found->second;
}

}  // namespace

std::optional<Rules> Rules::Parse(const std::string& text, std::string& error) {
    // Each key is a NAME, an optional {attribute}, an operator and a double-quoted value that may
    // hold backslash escapes, followed by a comma or the end of the line. match_continuous anchors
    // every search at position, so no text between keys is skipped.
    static const std::regex keyPattern(
        R"re(\s*([A-Z_]+)(\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(,|$))re");
    Rules rules;
    std::stringstream lines(text);
    std::string physical, line;
    int number = 0;
    while (std::getline(lines, physical)) {
        ++number;
        // The trailing backslash is dropped and the next physical line appended, so an error names
        // the last physical line of the joined rule.
        if (!physical.empty() && physical.back() == '\\') {
            physical.pop_back();
            line += physical;
            continue;
        }
        line += physical;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            line.clear();
            continue;
        }
        Rule rule;
        auto position = line.cbegin() + static_cast<std::ptrdiff_t>(start);
        std::smatch match;
        while (position != line.cend()) {
            if (!std::regex_search(position, line.cend(), match, keyPattern,
                                   std::regex_constants::match_continuous)) {
                error = "line " + std::to_string(number) + ": cannot read " +
                        std::string(position, line.cend());
                return std::nullopt;
            }
            Key key{match[1], match[3], match[4], match[5]};
            const bool isMatch = key.op == "==" || key.op == "!=";
            // == and != need a match or parent key, other operators need an assign key, so
            // TAG=="x" or ATTR{a}="x" is a parse error.
            const bool known = isMatch ? (kMatchKeys.count(key.name) || kParentKeys.count(key.name))
                                       : kAssignKeys.count(key.name) != 0;
            if (!known) {
                error = "line " + std::to_string(number) + ": unknown key " + key.name + key.op;
                return std::nullopt;
            }
            if (key.name == "LABEL") rule.label = key.value;
            rule.keys.push_back(std::move(key));
            position = match[0].second;
        }
        rules.rules_.push_back(std::move(rule));
        line.clear();
    }
    // Every GOTO needs its LABEL further down.
    for (size_t i = 0; i < rules.rules_.size(); ++i)
        for (const Key& key : rules.rules_[i].keys) {
            if (key.name != "GOTO") continue;
            bool found = false;
            // Only later rules are searched because Apply skips forward only.
            for (size_t j = i + 1; j < rules.rules_.size(); ++j)
                found = found || rules.rules_[j].label == key.value;
            if (!found) {
                error = "GOTO without its LABEL: " + key.value;
                return std::nullopt;
            }
        }
    return rules;
}

Outcome Rules::Apply(const std::string& action, const Device& device) const {
    Outcome outcome;
    // A property assigned by an earlier rule takes precedence over the device's own property of
    // the same name.
    const auto property = [&](const std::string& name) {
        const auto set = outcome.properties.find(name);
        return set != outcome.properties.end() ? set->second : Lookup(device.properties, name);
    };
    // Each $env{} or $attr{} is replaced and the text around it is kept. "run $env{MODALIAS}"
    // becomes "run " followed by the MODALIAS property, and an absent name becomes "".
    const auto substitute = [&](std::string text) {
        static const std::regex reference(R"(\$(env|attr)\{([^}]*)\})");
        std::string result;
        std::smatch match;
        while (std::regex_search(text, match, reference)) {
            result += match.prefix();
            result += match[1] == "env" ? property(match[2]) : Lookup(device.attributes, match[2]);
            text = match.suffix();
        }
        return result + text;
    };

    // While skipTo is set, rules are passed over until the one whose label equals it, which is
    // then evaluated normally.
    std::string skipTo;
    for (const Rule& rule : rules_) {
        if (!skipTo.empty()) {
            if (rule.label != skipTo) continue;
            skipTo.clear();
        }
        bool matches = true;
        for (const Key& key : rule.keys) {
            // Only this rule's match keys on the device itself are checked here, so a rule without
            // any matches.
            if (key.op != "==" && key.op != "!=") continue;
            if (kParentKeys.count(key.name)) continue;
            std::string value;
            if (key.name == "ACTION") value = action;
            if (key.name == "SUBSYSTEM") value = device.subsystem;
            if (key.name == "KERNEL") value = device.kernel;
            if (key.name == "ENV") value = property(key.attribute);
            if (key.name == "ATTR") value = Lookup(device.attributes, key.attribute);
            // != inverts the glob result, so a key holds when Matches disagrees with "==".
            matches = matches && (Matches(value, key.value) == (key.op == "=="));
        }
        // The parent keys all hold for one device of the chain.
        bool parentsMatch = false;
        // The walk starts at the device and climbs through parents until one candidate satisfies
        // every parent key. A rule with no parent keys holds at the device itself. A missing ATTRS
        // attribute fails that candidate even with !=.
        for (const Device* candidate = &device; candidate && !parentsMatch;
             candidate = candidate->parent) {
            parentsMatch = true;
            for (const Key& key : rule.keys) {
                if (!kParentKeys.count(key.name)) continue;
                std::string value;
                if (key.name == "SUBSYSTEMS") value = candidate->subsystem;
                if (key.name == "KERNELS") value = candidate->kernel;
                if (key.name == "ATTRS") {
                    const auto found = candidate->attributes.find(key.attribute);
                    if (found == candidate->attributes.end()) {
                        parentsMatch = false;
                        break;
                    }
                    value = found->second;
                }
                parentsMatch = parentsMatch && (Matches(value, key.value) == (key.op == "=="));
            }
        }
        if (!matches || !parentsMatch) continue;
        for (const Key& key : rule.keys) {
            if (key.name == "TAG") outcome.tags.insert(key.value);
            // += appends after a space when a value is already there, and every other assigning
            // operator replaces the value.
            if (key.name == "ENV" && key.op != "==" && key.op != "!=") {
                std::string& target = outcome.properties[key.attribute];
                if (key.op == "+=" && !target.empty())
                    target += " " + key.value;
                else
                    target = key.value;
            }
            // Substitution happens when the rule applies, so it sees properties set by this rule's
            // earlier keys and by earlier rules.
            if (key.name == "RUN") outcome.run.push_back(substitute(key.value));
            // The GOTO takes effect after this rule's assignments, and a later GOTO in the same
            // rule overrides an earlier one.
            if (key.name == "GOTO") skipTo = key.value;
        }
    }
    return outcome;
}

}  // namespace udevtest
