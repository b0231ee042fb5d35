// Enough of udev's rule language to run a rules file against described
// devices: match keys (ACTION, SUBSYSTEM, KERNEL, ENV, ATTR, and the parent
// keys SUBSYSTEMS, KERNELS, ATTRS, which must all hold for one device of the
// chain), assignments (TAG, ENV, RUN), GOTO and LABEL, glob patterns with
// '|' alternatives, and $env{}/$attr{} in RUN. A key it does not know is a
// parse error, so a rule that would need more than this is not passed over.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace udevtest {

struct Device {
    std::string kernel;     // "ttyUSB0", "1-2:1.0"
    std::string subsystem;  // "tty", "usb"
    std::map<std::string, std::string> attributes;
    std::map<std::string, std::string> properties;  // DEVTYPE, MODALIAS, ...
    const Device* parent = nullptr;
};

struct Outcome {
    std::set<std::string> tags;
    std::map<std::string, std::string> properties;  // set by the rules
    std::vector<std::string> run;
};

class Rules {
  public:
    // Nothing, with the line and reason in `error`, when a line is not understood.
    static std::optional<Rules> Parse(const std::string& text, std::string& error);
    Outcome Apply(const std::string& action, const Device& device) const;

  private:
    struct Key {
        std::string name;       // "ATTRS"
        std::string attribute;  // "idVendor"
        std::string op;         // "==", "!=", "=", "+=", ":="
        std::string value;
    };
    struct Rule {
        std::vector<Key> keys;
        std::string label;
    };
    std::vector<Rule> rules_;
};

}  // namespace udevtest
