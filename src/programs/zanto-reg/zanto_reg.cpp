// zanto-reg: lists, queries and edits the machine root's registry from the
// command line, for scripts, the modem simulator and people.
//
//   zanto-reg [--root DIR] list [KEY]
//   zanto-reg [--root DIR] query KEY [NAME]
//   zanto-reg [--root DIR] set KEY NAME dword|string VALUE
//   zanto-reg [--root DIR] delete-value KEY NAME
//   zanto-reg [--root DIR] delete-key [--recursive] KEY
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_root.h"
#include "platform/registry.h"
#include "platform/registry_names.h"
#include "platform/registry_value_file.h"

namespace reg = platform::reg;

namespace {

// When a command returns kExitUsage, main prints the usage text to stderr after the command's own
// message. Registry refusals use kExitRefused instead.
constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// DisplayPath prefixes this name, and KeyPathArgument accepts it in any case.
constexpr std::string_view kRootName = "HKEY_LOCAL_MACHINE";

void PrintUsage(std::ostream& out) {
    out << "usage: zanto-reg [--root DIR] COMMAND ...\n"
           "  list [KEY]                     every key below KEY (default: all) with its values\n"
           "  query KEY [NAME]               one value (a DWORD in decimal, a string as it is),\n"
           "                                 or all values of KEY as .reg lines\n"
           "  set KEY NAME dword NUMBER      decimal, or hexadecimal after 0x; creates KEY\n"
           "  set KEY NAME string TEXT\n"
           "  delete-value KEY NAME\n"
           "  delete-key [--recursive] KEY   --recursive deletes the sub-keys first\n"
           "KEY is a backslash path below HKEY_LOCAL_MACHINE (a leading \"HKLM\\\" or\n"
           "\"HKEY_LOCAL_MACHINE\\\" is allowed); NAME \"\" is the default value.\n"
           "--root DIR uses DIR as the machine root instead of $ZANTO_MACHINE_ROOT.\n"
           "Exit status: 0 done, 1 refused by the registry, 2 bad usage.\n";
}

// Turns a registry result into a word for messages. Codes not listed become "error", and Refused
// still prints the number.
std::string ErrorText(long result) {
    switch (result) {
        case reg::kFileNotFound:
            return "not found";
        case reg::kAccessDenied:
            return "access denied";
        case reg::kInvalidParameter:
            return "invalid parameter";
        case reg::kMoreData:
            return "more data";
        case reg::kNoMoreItems:
            return "no more items";
        case reg::kBadKey:
            return "bad key";
        case reg::kKeyDeleted:
            return "key deleted";
        case reg::kNoSystemResources:
            return "no system resources";
        default:
            return "error";
    }
}

// Prints "zanto-reg: WHAT: TEXT (CODE)" to stderr and yields status 1, so callers can write return
// Refused(...).
int Refused(const std::string& what, long result) {
    std::cerr << "zanto-reg: " << what << ": " << ErrorText(result) << " (" << result << ")\n";
    return kExitRefused;
}

// Drops a leading root name so that paths printed by `list` can be fed back.
std::string KeyPathArgument(std::string path) {
    // The root name must be the whole first component, matched ignoring case. For example,
    // "HKLM\\Software" becomes "\\Software" (the separator stays), "hklm" becomes "", and
    // "HKLMX\\a" is left as it is.
    for (std::string_view root : {kRootName, std::string_view("HKLM")}) {
        if (path.size() >= root.size() &&
            reg::EqualsIgnoringCase(path.substr(0, root.size()), root) &&
            (path.size() == root.size() || path[root.size()] == '\\'))
            return path.substr(root.size());
    }
    // Paths that start with neither root name pass through unchanged.
    return path;
}

// An empty path names the root itself. For example, "Software\\X" is shown as
// "HKEY_LOCAL_MACHINE\\Software\\X".
std::string DisplayPath(const std::string& keyPath) {
    return keyPath.empty() ? std::string(kRootName) : std::string(kRootName) + "\\" + keyPath;
}

// Accepts decimal digits only, or hex digits after "0x" or "0X": no sign, spaces or suffix, and a
// value of at most 0xFFFFFFFF.
std::optional<uint32_t> ParseDword(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // "0x" alone is not treated as hex, and its 'x' then fails the decimal digit check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
        return std::nullopt;
    // strtoull reports overflow only through errno, so errno is cleared first. For example,
    // "4294967296" parses but fails the range check, while a 25-digit number sets ERANGE.
    errno = 0;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (errno != 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(value);
}

// Asks for each value's type without a buffer to choose a reader, and reads any type other than
// Dword as a string. A value that vanishes or fails to read after enumeration is skipped silently,
// so only a failed enumeration is returned.
long PrintValues(const reg::Key& key) {
    std::vector<std::string> names;
    if (long result = reg::EnumValueNames(key, names); result != reg::kSuccess) return result;
    for (const std::string& name : names) {
        reg::ValueType type{};
        if (reg::QueryValue(key, name, &type, nullptr, nullptr) != reg::kSuccess) continue;
        if (type == reg::ValueType::Dword) {
            uint32_t value = 0;
            if (reg::QueryDword(key, name, value) == reg::kSuccess)
                std::cout << reg::FormatValueLine(reg::StoredValue::Dword(name, value)) << '\n';
        } else {
            std::string value;
            if (reg::QueryString(key, name, value, 0xFFFFFFFFu) == reg::kSuccess)
                std::cout << reg::FormatValueLine(reg::StoredValue::String(name, value)) << '\n';
        }
    }
    return reg::kSuccess;
}

// Prints the key's header, its values and a blank line, then recurses depth first into each
// sub-key in EnumKey's index order. Every header is a path that can be given back to the tool.
long ListTree(const reg::Key& key, const std::string& keyPath) {
    std::cout << '[' << DisplayPath(keyPath) << "]\n";
    if (long result = PrintValues(key); result != reg::kSuccess) return result;
    std::cout << '\n';
    std::string name;
    // The loop ends on the first result that is not success, so an enumeration error ends this
    // level without being reported.
    for (uint32_t index = 0; reg::EnumKey(key, index, name) == reg::kSuccess; ++index) {
        reg::Key sub;
        const std::string subPath = keyPath.empty() ? name : keyPath + "\\" + name;
        if (long result = reg::OpenKey(&key, name, reg::kRead, sub); result != reg::kSuccess) {
            // Deleted by someone else while we list: go on with the rest.
            std::cerr << "zanto-reg: " << DisplayPath(subPath) << ": " << ErrorText(result) << '\n';
            continue;
        }
        // A failure deeper down stops the whole listing and is passed up with its result.
        if (long result = ListTree(sub, subPath); result != reg::kSuccess) return result;
    }
    return reg::kSuccess;
}

// Deletes `name` below `parent` with everything under it, the deepest first.
// Index 0 is asked again after every deletion: it then names the next sub-key.
long DeleteTree(const reg::Key* parent, const std::string& name) {
    reg::Key key;
    if (long result = reg::OpenKey(parent, name, reg::kRead, key); result != reg::kSuccess)
        return result;
    std::string child;
    for (;;) {
        long result = reg::EnumKey(key, 0, child);
        if (result == reg::kNoMoreItems) break;
        // A child that cannot be deleted ends the loop with its error, instead of asking index 0
        // again forever.
        if (result != reg::kSuccess) return result;
        if (result = DeleteTree(&key, child); result != reg::kSuccess) return result;
    }
    // This process's handle on the key is closed before the key itself is deleted.
    key.Close();
    return reg::DeleteKey(parent, name);
}

int CommandList(const std::vector<std::string>& args) {
    // Takes at most one KEY. Without one, the empty path lists the whole tree from the root.
    if (args.size() > 1) return kExitUsage;
    const std::string keyPath = args.empty() ? std::string() : KeyPathArgument(args[0]);
    reg::Key key;
    if (long result = reg::OpenKey(nullptr, keyPath, reg::kRead, key); result != reg::kSuccess)
        return Refused(DisplayPath(keyPath), result);
    // Display the path without doubled or trailing backslashes.
    std::string clean;
    // For example, "Software\\\\X\\" is shown as "Software\\X".
    for (const std::string& part : reg::SplitKeyPath(keyPath))
        clean += (clean.empty() ? "" : "\\") + part;
    // Sub-key paths are built from the cleaned path, so every printed header is clean as well.
    if (long result = ListTree(key, clean); result != reg::kSuccess)
        return Refused(DisplayPath(clean), result);
    return kExitDone;
}

int CommandQuery(const std::vector<std::string>& args) {
    // With KEY alone it prints every value as .reg lines. With NAME it prints the bare value: a
    // DWORD in decimal, anything else as text.
    if (args.empty() || args.size() > 2) return kExitUsage;
    const std::string keyPath = KeyPathArgument(args[0]);
    reg::Key key;
    if (long result = reg::OpenKey(nullptr, keyPath, reg::kRead, key); result != reg::kSuccess)
        return Refused(DisplayPath(keyPath), result);
    if (args.size() == 1) {
        if (long result = PrintValues(key); result != reg::kSuccess)
            return Refused(DisplayPath(keyPath), result);
        return kExitDone;
    }
    const std::string& name = args[1];
    reg::ValueType type{};
    // Looking up the type first reports a missing value with the key path and the quoted name.
    if (long result = reg::QueryValue(key, name, &type, nullptr, nullptr); result != reg::kSuccess)
        return Refused(DisplayPath(keyPath) + " \"" + name + "\"", result);
    long result;
    if (type == reg::ValueType::Dword) {
        uint32_t value = 0;
        result = reg::QueryDword(key, name, value);
        if (result == reg::kSuccess) std::cout << value << '\n';
    } else {
        std::string value;
        result = reg::QueryString(key, name, value, 0xFFFFFFFFu);
        if (result == reg::kSuccess) std::cout << value << '\n';
    }
    if (result != reg::kSuccess) return Refused(DisplayPath(keyPath) + " \"" + name + "\"", result);
    return kExitDone;
}

int CommandSet(const std::vector<std::string>& args) {
    // The type word is matched ignoring case. The number is checked before the registry is
    // touched, so a bad number gives status 2 and creates no key.
    if (args.size() != 4) return kExitUsage;
    const std::string keyPath = KeyPathArgument(args[0]);
    const std::string& name = args[1];
    const std::string& type = args[2];
    const std::string& text = args[3];
    std::optional<uint32_t> dword;
    if (reg::EqualsIgnoringCase(type, "dword")) {
        dword = ParseDword(text);
        if (!dword) {
            std::cerr << "zanto-reg: not a 32-bit number: " << text << '\n';
            return kExitUsage;
        }
    } else if (!reg::EqualsIgnoringCase(type, "string")) {
        return kExitUsage;
    }
    reg::Key key;
    // CreateKey instead of OpenKey, so set also works on a key that does not yet exist.
    if (long result = reg::CreateKey(nullptr, keyPath, reg::kWrite, key); result != reg::kSuccess)
        return Refused(DisplayPath(keyPath), result);
    // dword holds a value only for the dword type, so whether it is set picks the setter.
    const long result = dword ? reg::SetDword(key, name, *dword) : reg::SetString(key, name, text);
    if (result != reg::kSuccess) return Refused(DisplayPath(keyPath) + " \"" + name + "\"", result);
    return kExitDone;
}

int CommandDeleteValue(const std::vector<std::string>& args) {
    if (args.size() != 2) return kExitUsage;
    const std::string keyPath = KeyPathArgument(args[0]);
    reg::Key key;
    // Opens the key with kSetValue rather than kRead, since only the value is removed.
    if (long result = reg::OpenKey(nullptr, keyPath, reg::kSetValue, key); result != reg::kSuccess)
        return Refused(DisplayPath(keyPath), result);
    // Deleting a value that does not exist is reported as a refusal with status 1.
    if (long result = reg::DeleteValue(key, args[1]); result != reg::kSuccess)
        return Refused(DisplayPath(keyPath) + " \"" + args[1] + "\"", result);
    return kExitDone;
}

int CommandDeleteKey(const std::vector<std::string>& args) {
    enum class Depth { KeyOnly, Recursive };
    Depth depth = Depth::KeyOnly;
    std::vector<std::string> paths;
    // "--recursive" or "-r" may come before or after KEY and may be repeated. Exactly one other
    // argument must remain.
    for (const std::string& arg : args) {
        if (arg == "--recursive" || arg == "-r")
            depth = Depth::Recursive;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 1) return kExitUsage;
    const std::string keyPath = KeyPathArgument(paths[0]);
    // A path that splits into no components, such as "" or "HKLM", names the root.
    if (reg::SplitKeyPath(keyPath).empty()) {
        std::cerr << "zanto-reg: the root key cannot be deleted\n";
        return kExitUsage;
    }
    // Without --recursive only DeleteKey is tried, and the registry decides what happens to a key
    // that still has sub-keys.
    const long result =
        depth == Depth::Recursive ? DeleteTree(nullptr, keyPath) : reg::DeleteKey(nullptr, keyPath);
    if (result != reg::kSuccess) return Refused(DisplayPath(keyPath), result);
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::MachineRoot root = platform::MachineRoot::FromEnvironment();
    // Options are read only up to the first argument that does not start with "--". An unknown
    // option, or "--root" without a value, prints the usage text and gives status 2. A later
    // --root overrides an earlier one and the environment.
    while (!args.empty() && args[0].rfind("--", 0) == 0) {
        if (args[0] == "--help") {
            PrintUsage(std::cout);
            return kExitDone;
        }
        if (args[0] == "--root" && args.size() >= 2) {
            root = platform::MachineRoot(args[1]);
            args.erase(args.begin(), args.begin() + 2);
            continue;
        }
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // The root is set before any command touches the registry.
    platform::UseMachineRoot(root);
    const std::string command = args[0];
    args.erase(args.begin());
    // An unknown command leaves the status at kExitUsage, so the usage text is printed.
    int status = kExitUsage;
    if (command == "list")
        status = CommandList(args);
    else if (command == "query")
        status = CommandQuery(args);
    else if (command == "set")
        status = CommandSet(args);
    else if (command == "delete-value")
        status = CommandDeleteValue(args);
    else if (command == "delete-key")
        status = CommandDeleteKey(args);
    if (status == kExitUsage) PrintUsage(std::cerr);
    return status;
}
