// The dial-up phonebook: entries in "<root>/ras/phonebook.pbk", an INI file
// with one section per entry. The account of an entry (user name and
// password) is never here; it lives in the owner-only credentials file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_root.h"

namespace ras {

struct PhonebookEntry {
    std::string name;
    std::string deviceType;  // "modem"
    std::string deviceName;
    std::string phoneNumber;
    uint32_t netProtocols = 0;     // 4: TCP/IP
    uint32_t framingProtocol = 0;  // 1: PPP
    uint32_t options = 0;
};

// A name the phonebook can hold: 1 to 256 bytes, no control characters, no
// '[' or ']' (they delimit sections), not only blanks.
bool IsValidEntryName(std::string_view name);

// The file's text and back. Unknown keys, keys whose value holds a control
// character and sections that cannot be read are left out, so every entry
// read can be stored again; entry names compare without regard to ASCII case.
std::vector<PhonebookEntry> ParsePhonebook(std::string_view text);
std::string FormatPhonebook(const std::vector<PhonebookEntry>& entries);

class Phonebook {
  public:
    explicit Phonebook(platform::MachineRoot root);

    // 0, kAlreadyExists (the existing entry is left untouched), kInvalidName,
    // kInvalidParameter (a value with a line break or control character)
    // or kCannotWritePhonebook.
    uint32_t CreateEntry(const PhonebookEntry& entry) const;
    // kCannotFindEntry when it does not exist.
    uint32_t GetEntry(std::string_view name, PhonebookEntry& out) const;
    // Replaces an existing entry (kCannotFindEntry otherwise).
    uint32_t SetEntry(const PhonebookEntry& entry) const;
    uint32_t DeleteEntry(std::string_view name) const;

  private:
    std::vector<PhonebookEntry> Load() const;
    bool Store(const std::vector<PhonebookEntry>& entries) const;

    platform::MachineRoot root_;
};

}  // namespace ras
