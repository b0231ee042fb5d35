/*
 * Turns one control-channel line into a ControlReply by running it against a ModemSimulator.
 * ExecuteControlCommand splits the line into words, plus the raw text after the first and second
 * words, and looks up the first word in a fixed command table. Each handler checks its own word
 * count, then reads or changes the simulator's ScenarioState, fault set, plug state or dial-up
 * line. The sms and pb commands are handed on whole to the message and phone-book control code.
 * Failures come back as ControlReply::Failure with a usage or reason text, never as exceptions
 * from this code.
 */
#include "control_commands.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "message_control_commands.h"
#include "modem_simulator.h"
#include "scenario_fields.h"
#include "scenario_parser.h"
#include "scenario_presets.h"

namespace zsim {

namespace {

struct Words {
    std::vector<std::string> words;
    std::string restAfterFirst;   // the text after the first word, as typed
    std::string restAfterSecond;  // the text after the first two words, as typed
    std::string line;             // the whole line
};

// Only spaces and tabs count as blanks here; a line made only of blanks gives an empty string,
// because the first find returns npos.
std::string TrimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Words come from stream extraction, but the two rest fields keep the user's inner spacing. For
// example, `set name  "a b" ` gives words set, name, "a, b"; restAfterFirst is `name  "a b"` and
// restAfterSecond is `"a b"`. A one-word line such as `dump` leaves both rest fields empty,
// because the search for the next blank returns npos.
Words Split(const std::string& line) {
    Words result;
    result.line = line;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) result.words.push_back(word);
    size_t position = 0;
    // Each pass skips the blanks before a word and then the word itself. The text left after pass
    // 1 is stored in restAfterFirst, and the text left after pass 2 in restAfterSecond.
    for (int skipped = 1; skipped <= 2 && position != std::string::npos; ++skipped) {
        position = line.find_first_not_of(" \t", position);
        if (position != std::string::npos) position = line.find_first_of(" \t", position);
        if (position == std::string::npos) break;
        (skipped == 1 ? result.restAfterFirst : result.restAfterSecond) =
            TrimSpaces(line.substr(position));
    }
    return result;
}

// The whole text must parse. "3x" fails because end stops short, and a number too big for int
// fails through errc::result_out_of_range. A leading minus is accepted, so callers check the range
// themselves.
bool ParseCount(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Strips one pair of surrounding double quotes only when both ends have one. A lone `"` (size 1)
// and `"abc` come back unchanged.
std::string ValueOf(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Quotes only where the scenario syntax needs them to keep the value whole.
std::string Quoted(const std::string& value) {
    // Empty values and values that start with a quote or begin or end with a blank are wrapped.
    // For example, " x" becomes "\" x\"", so that ValueOf on the other side gives " x" back.
    const bool needsQuotes = value.empty() || value.front() == '"' || value.front() == ' ' ||
                             value.back() == ' ' || value.front() == '\t' || value.back() == '\t';
    return needsQuotes ? "\"" + value + "\"" : value;
}

const char* kHelp =
    "get KEY                      show a scenario setting\n"
    "set KEY VALUE                change a scenario setting\n"
    "dump                         show every setting (scenario file syntax)\n"
    "keys                         list the settings and their values' form\n"
    "load FILE                    load a scenario file (all or nothing)\n"
    "preset NAME                  start over from a named scenario\n"
    "presets                      list the named scenarios\n"
    "fault NAME [COUNT|always] [PARAM]   arm a fault of the diagnostic port\n"
    "fault clear [NAME]           disarm one or all faults\n"
    "faults                       list the armed faults\n"
    "sms receive usim|modem NUMBER gsm|ucs2|raw:ENC TEXT   a message arrives\n"
    "sms list usim|modem | sms sent | sms clear usim|modem\n"
    "pb add usim|modem SLOT [+]NUMBER NAME|hex:BYTES   a phone-book entry\n"
    "pb list usim|modem | pb clear usim|modem\n"
    "unplug | plug                take the modem off the bus / put it back\n"
    "ports                        show the COM numbers of MI_00, MI_01, MI_02\n"
    "dialup                       show the dial-up line (online, bytes, calls)\n"
    "dialup drop                  drop the call that is up (the carrier goes)\n"
    "quit                         end the simulator\n";

// Exactly one key is allowed. Getting "get a b" is a usage error, not a lookup of "a".
ControlReply Get(ModemSimulator& simulator, const Words& in) {
    if (in.words.size() != 2) return ControlReply::Failure("usage: get KEY");
    const std::optional<std::string> value = simulator.State().Get(in.words[1]);
    if (!value) return ControlReply::Failure("unknown setting '" + in.words[1] + "'");
    return ControlReply::Success(*value + "\n");
}

ControlReply Set(ModemSimulator& simulator, const Words& in) {
    if (in.words.size() < 3) return ControlReply::Failure("usage: set KEY VALUE");
    std::string error;
    // The value is everything after the key, so "set name John Smith" stores "John Smith", not
    // just "John".
    if (!simulator.State().Set(in.words[1], ValueOf(in.restAfterSecond), error))
        return ControlReply::Failure(error);
    return ControlReply::Success();
}

ControlReply Dump(ModemSimulator& simulator, const Words&) {
    // Works from one snapshot, so every line comes from the same state even if the simulator
    // changes it meanwhile. The lines come in ScenarioFields() order.
    const ScenarioData data = simulator.State().Snapshot();
    std::string output;
    for (const ScenarioField& field : ScenarioFields())
        output += field.name + " = " + Quoted(field.format(data)) + "\n";
    return ControlReply::Success(output);
}

ControlReply Keys(ModemSimulator&, const Words&) {
    std::string output;
    for (const ScenarioField& field : ScenarioFields())
        output += field.name + "  (" + field.help + ")\n";
    return ControlReply::Success(output);
}

ControlReply Load(ModemSimulator& simulator, const Words& in) {
    if (in.words.size() < 2) return ControlReply::Failure("usage: load FILE");
    // Uses the raw rest of the line, so a file path with spaces works, quoted or not.
    const std::string file = ValueOf(in.restAfterFirst);
    // The file is applied on top of a copy of the current settings, so keys it leaves out keep
    // their present values. The live state is replaced only when there are no errors, which is
    // what makes the load all or nothing.
    ScenarioData data = simulator.State().Snapshot();
    const std::vector<ScenarioError> errors = LoadScenarioFile(file, data);
    if (!errors.empty()) {
        std::string output;
        for (const ScenarioError& error : errors) output += error.ToString() + "\n";
        // On failure the parser's error lines go in the output and the summary goes in the reason.
        return ControlReply{false, output, "the scenario file has errors; nothing was changed"};
    }
    simulator.State().Replace(data);
    return ControlReply::Success();
}

ControlReply Preset(ModemSimulator& simulator, const Words& in) {
    if (in.words.size() != 2)
        return ControlReply::Failure("usage: preset NAME (" + ScenarioPresetList() + ")");
    std::vector<ScenarioError> errors;
    const std::optional<ScenarioData> data = ScenarioPreset(in.words[1], &errors);
    // No data and no errors means the name is unknown. No data with errors means a known preset
    // that failed to build.
    if (!data) {
        if (errors.empty())
            return ControlReply::Failure("unknown preset '" + in.words[1] +
                                         "'; presets: " + ScenarioPresetList());
        std::string output;
        for (const ScenarioError& error : errors) output += error.ToString() + "\n";
        return ControlReply{false, output, "the preset has errors; nothing was changed"};
    }
    simulator.State().Replace(*data);
    return ControlReply::Success();
}

ControlReply Presets(ModemSimulator&, const Words&) {
    std::string output;
    for (const std::string& name : ScenarioPresetNames()) output += name + "\n";
    return ControlReply::Success(output);
}

// Accepts `fault clear`, `fault clear NAME`, and `fault NAME [COUNT|always] [PARAM]`. The count
// defaults to 1 and the parameter to the fault's default.
ControlReply Fault(ModemSimulator& simulator, const Words& in) {
    const std::vector<std::string>& w = in.words;
    if (w.size() < 2) return ControlReply::Failure("usage: fault NAME [COUNT|always] [PARAM]");
    if (w[1] == "clear") {
        if (w.size() == 2) {
            simulator.Faults().Clear();
            return ControlReply::Success();
        }
        const std::optional<FaultKind> kind = FaultKindFromName(w[2]);
        // An unknown name and extra words after the name get the same usage reply.
        if (!kind || w.size() > 3) return ControlReply::Failure("usage: fault clear [NAME]");
        simulator.Faults().Clear(*kind);
        return ControlReply::Success();
    }
    const std::optional<FaultKind> kind = FaultKindFromName(w[1]);
    if (!kind) {
        std::string names;
        for (std::string_view name : FaultNames()) names += " " + std::string(name);
        return ControlReply::Failure("unknown fault '" + w[1] + "'; faults:" + names);
    }
    Repeat repeat = Repeat::Counted;
    int count = 1;
    int param = DefaultFaultParam(*kind);
    // This check runs after the name lookup, so an unknown fault name is reported before a
    // word-count error.
    if (w.size() > 4) return ControlReply::Failure("usage: fault NAME [COUNT|always] [PARAM]");
    if (w.size() >= 3) {
        // "always" leaves count at 1, and Arm receives it along with Repeat::UntilCleared.
        if (w[2] == "always") {
            repeat = Repeat::UntilCleared;
        } else if (!ParseCount(w[2], count) || count < 1) {
            return ControlReply::Failure("the count is a number from 1 on, or 'always'");
        }
    }
    if (w.size() == 4 && (!ParseCount(w[3], param) || param < 0))
        return ControlReply::Failure("the parameter is a number from 0 on");
    simulator.Faults().Arm(*kind, repeat, count, param);
    return ControlReply::Success();
}

ControlReply ListFaults(ModemSimulator& simulator, const Words&) {
    std::string output;
    // One line per armed fault: name, then the remaining count or "always", then the parameter.
    // For example: "name 2 0".
    for (const auto& [kind, armed] : simulator.Faults().Armed()) {
        output += std::string(FaultName(kind)) + " " +
                  (armed.repeat == Repeat::UntilCleared ? std::string("always")
                                                        : std::to_string(armed.remaining)) +
                  " " + std::to_string(armed.param) + "\n";
    }
    return ControlReply::Success(output);
}

ControlReply Unplug(ModemSimulator& simulator, const Words&) {
    simulator.Unplug();
    return ControlReply::Success();
}

ControlReply Plug(ModemSimulator& simulator, const Words&) {
    std::string error;
    if (!simulator.Plug(&error)) return ControlReply::Failure(error);
    return ControlReply::Success();
}

ControlReply Ports(ModemSimulator& simulator, const Words&) {
    const std::optional<InterfaceComNumbers> numbers = simulator.ComNumbers();
    if (!numbers) return ControlReply::Failure("the modem is unplugged");
    std::string output;
    // Lists the interfaces in UsbInterface index order from 0 to kInterfaceCount - 1, each as its
    // tag and COM number.
    for (size_t i = 0; i < kInterfaceCount; ++i)
        output += std::string(InterfaceTag(static_cast<UsbInterface>(i))) + " COM" +
                  std::to_string((*numbers)[i]) + "\n";
    return ControlReply::Success(output);
}

ControlReply DialUp(ModemSimulator& simulator, const Words& in) {
    // "dialup drop" fails when no call is up. Any other second word, or more words, is a usage
    // error.
    if (in.words.size() == 2 && in.words[1] == "drop") {
        if (!simulator.DropDialUpCall()) return ControlReply::Failure("no call is up");
        return ControlReply::Success();
    }
    if (in.words.size() != 1) return ControlReply::Failure("usage: dialup [drop]");
    const DialUpCounters c = simulator.DialUp();
    return ControlReply::Success(
        "online " + std::to_string(c.online ? 1 : 0) + "\nstreamed " + std::to_string(c.streamed) +
        "\nreceived " + std::to_string(c.dataReceived) + "\ncalls " + std::to_string(c.calls) +
        "\nhangups_dtr " + std::to_string(c.hangUpsByDtr) + "\nhangups_ath " +
        std::to_string(c.hangUpsByCommand) + "\n");
}

ControlReply Quit(ModemSimulator& simulator, const Words&) {
    simulator.RequestQuit();
    return ControlReply::Success();
}

ControlReply Sms(ModemSimulator& simulator, const Words& in) {
    // Gets the whole original line so the message code can take free text with its own spacing.
    return SmsControl(simulator.State(), in.words, in.line);
}

ControlReply PhoneBook(ModemSimulator& simulator, const Words& in) {
    return PhoneBookControl(simulator.State(), in.words, in.line);
}

ControlReply Help(ModemSimulator&, const Words&) {
    return ControlReply::Success(kHelp);
}

using Command = std::function<ControlReply(ModemSimulator&, const Words&)>;

// The table is a function-local static, built once on first use, when C++ makes its construction
// thread-safe. Lookups are exact and case-sensitive, so "GET" is unknown.
const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"get", Get},           {"set", Set},       {"dump", Dump},       {"keys", Keys},
        {"load", Load},         {"preset", Preset}, {"presets", Presets}, {"fault", Fault},
        {"faults", ListFaults}, {"unplug", Unplug}, {"plug", Plug},       {"ports", Ports},
        {"quit", Quit},         {"help", Help},     {"dialup", DialUp},   {"sms", Sms},
        {"pb", PhoneBook},
    };
    return commands;
}

}  // namespace

ControlReply ExecuteControlCommand(ModemSimulator& simulator, const std::string& line) {
    const Words in = Split(line);
    // A line of only blanks splits into no words and ends up here too.
    if (in.words.empty()) return ControlReply::Failure("empty command; try 'help'");
    const auto command = Commands().find(in.words[0]);
    if (command == Commands().end())
        return ControlReply::Failure("unknown command '" + in.words[0] + "'; try 'help'");
    return command->second(simulator, in);
}

}  // namespace zsim
