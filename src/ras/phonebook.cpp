/*
 * Reads and writes the dial-up phonebook as INI text. ParsePhonebook and FormatPhonebook convert
 * between text and entries. Each Phonebook call takes a lock file and loads the whole file;
 * changes are made to the list in memory and the whole file is written back atomically with mode
 * 0600. Create, Set and Delete hold an exclusive lock across load and store, so two writers cannot
 * lose each other's change, while Get holds a shared one. Names are checked before locking, and
 * values with control bytes are refused, so no stored value carries a line break into the file.
 */
#include "ras/phonebook.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "ras/ras_errors.h"

namespace ras {

namespace {

constexpr const char* kPhonebookFile = "phonebook.pbk";
constexpr size_t kMaxNameLength = 256;

// Control bytes are those below 0x20 plus DEL; bytes at or above 0x80 pass, so UTF-8 names are
// allowed.
bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// ASCII case is ignored by comparing tolower of the unsigned bytes, and lengths must match: "Home"
// equals "home", but "Home " does not equal "Home".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// CR is dropped only from the end, where a CRLF file leaves it; spaces and tabs are dropped from
// both ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Text that does not start with a digit, or that overflows 32 bits, leaves value at 0 because
// from_chars then stores nothing; "12abc" gives 12.
uint32_t ToNumber(std::string_view text) {
    uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The name is checked separately by IsValidEntryName, and the numeric fields cannot hold a line
// break.
bool ValuesAreClean(const PhonebookEntry& e) {
    return !HasControl(e.deviceType) && !HasControl(e.deviceName) && !HasControl(e.phoneNumber);
}

}  // namespace

bool IsValidEntryName(std::string_view name) {
    // The length limit counts bytes, not characters.
    if (name.empty() || name.size() > kMaxNameLength || HasControl(name)) return false;
    if (name.find_first_of("[]") != std::string_view::npos) return false;
    // A blank at either end makes Trim shorter than the name, so " home" is refused.
    return !Trim(name).empty() && Trim(name).size() == name.size();
}

std::vector<PhonebookEntry> ParsePhonebook(std::string_view text) {
    std::vector<PhonebookEntry> entries;
    bool inEntry = false;
    while (!text.empty()) {
        // Lines split on LF only; the CR a CRLF file leaves is removed by Trim.
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without LF gives npos, which consumes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Every line starting with '[' closes the current entry, even when its name is
            // refused, so keys under a bad header never land in the entry before it.
            inEntry = false;
            if (line.back() != ']') continue;
            // For "[]" the name is empty and is refused by IsValidEntryName.
            std::string_view name = line.substr(1, line.size() - 2);
            if (!IsValidEntryName(name)) continue;
            auto same = [name](const PhonebookEntry& e) { return SameName(e.name, name); };
            // A later section whose name differs only in case is skipped, and its keys are dropped
            // because inEntry stays false; the first section wins.
            if (std::any_of(entries.begin(), entries.end(), same)) continue;
            entries.push_back({});
            entries.back().name = std::string(name);
            inEntry = true;
            continue;
        }
        size_t eq = line.find('=');
        // inEntry being true guarantees that entries is not empty for back() below.
        if (!inEntry || eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        // A control byte inside a value (a lone CR, a tab) would make the
        // entry one that SetEntry refuses to write back: such a key is left
        // out like any other that cannot be read.
        if (HasControl(value)) continue;
        PhonebookEntry& e = entries.back();
        // Keys compare without regard to case, and a repeated key overwrites the earlier one, so
        // the last value wins.
        if (SameName(key, "DeviceType"))
            e.deviceType = value;
        else if (SameName(key, "DeviceName"))
            e.deviceName = value;
        else if (SameName(key, "PhoneNumber"))
            e.phoneNumber = value;
        else if (SameName(key, "NetProtocols"))
            e.netProtocols = ToNumber(value);
        else if (SameName(key, "FramingProtocol"))
            e.framingProtocol = ToNumber(value);
        else if (SameName(key, "Options"))
            e.options = ToNumber(value);
    }
    return entries;
}

// Writes every field of every entry, zeros included, with a blank line after each section;
// ParsePhonebook skips blank lines.
std::string FormatPhonebook(const std::vector<PhonebookEntry>& entries) {
    std::string text;
    for (const PhonebookEntry& e : entries) {
        text += "[" + e.name + "]\n";
        text += "DeviceType=" + e.deviceType + "\n";
        text += "DeviceName=" + e.deviceName + "\n";
        text += "PhoneNumber=" + e.phoneNumber + "\n";
        text += "NetProtocols=" + std::to_string(e.netProtocols) + "\n";
        text += "FramingProtocol=" + std::to_string(e.framingProtocol) + "\n";
        text += "Options=" + std::to_string(e.options) + "\n\n";
    }
    return text;
}

Phonebook::Phonebook(platform::MachineRoot root) : root_(std::move(root)) {}

// When ReadWholeFile gives no text, the phonebook reads as empty, so CreateEntry on a missing file
// starts a new one.
std::vector<PhonebookEntry> Phonebook::Load() const {
    auto text = platform::ReadWholeFile(root_.DialUpDir() / kPhonebookFile);
    return text ? ParsePhonebook(*text) : std::vector<PhonebookEntry>{};
}

bool Phonebook::Store(const std::vector<PhonebookEntry>& entries) const {
    return platform::WriteFileAtomically(root_.DialUpDir() / kPhonebookFile,
                                         FormatPhonebook(entries), 0600);
}

uint32_t Phonebook::CreateEntry(const PhonebookEntry& entry) const {
    if (!IsValidEntryName(entry.name)) return kInvalidName;
    if (!ValuesAreClean(entry)) return kInvalidParameter;
    // The lock lives until return, so it covers both Load and Store.
    platform::FileLock lock(root_.DialUpDir() / "phonebook.lock", platform::LockKind::Exclusive);
    std::vector<PhonebookEntry> entries = Load();
    for (const PhonebookEntry& e : entries)
        if (SameName(e.name, entry.name)) return kAlreadyExists;
    entries.push_back(entry);
    return Store(entries) ? kSuccess : kCannotWritePhonebook;
}

uint32_t Phonebook::GetEntry(std::string_view name, PhonebookEntry& out) const {
    if (!IsValidEntryName(name)) return kInvalidName;
    // A shared lock lets readers run together but not during a write.
    platform::FileLock lock(root_.DialUpDir() / "phonebook.lock", platform::LockKind::Shared);
    for (const PhonebookEntry& e : Load())
        if (SameName(e.name, name)) {
            out = e;
            return kSuccess;
        }
    return kCannotFindEntry;
}

uint32_t Phonebook::SetEntry(const PhonebookEntry& entry) const {
    if (!IsValidEntryName(entry.name)) return kInvalidName;
    if (!ValuesAreClean(entry)) return kInvalidParameter;
    platform::FileLock lock(root_.DialUpDir() / "phonebook.lock", platform::LockKind::Exclusive);
    std::vector<PhonebookEntry> entries = Load();
    for (PhonebookEntry& e : entries)
        if (SameName(e.name, entry.name)) {
            // The whole entry is replaced, the name's spelling included, so this can change the
            // case of a name.
            e = entry;
            return Store(entries) ? kSuccess : kCannotWritePhonebook;
        }
    return kCannotFindEntry;
}

uint32_t Phonebook::DeleteEntry(std::string_view name) const {
    if (!IsValidEntryName(name)) return kInvalidName;
    platform::FileLock lock(root_.DialUpDir() / "phonebook.lock", platform::LockKind::Exclusive);
    std::vector<PhonebookEntry> entries = Load();
    auto it = std::find_if(entries.begin(), entries.end(),
                           [name](const PhonebookEntry& e) { return SameName(e.name, name); });
    if (it == entries.end()) return kCannotFindEntry;
    // Only the first match is erased; ParsePhonebook keeps names unique, so there is at most one.
    entries.erase(it);
    return Store(entries) ? kSuccess : kCannotWritePhonebook;
}

}  // namespace ras
