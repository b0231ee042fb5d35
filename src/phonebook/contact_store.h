// Contacts and groups: tables quillon_pbook and quillon_group of
// HSDPA.mdb. Names and numbers are code page 949 text and go to SQLite only
// as bound values, so any character (a single quote too) is stored and
// found as typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace phonebook {

// storagetype
inline constexpr int kFromUsim = 2;
inline constexpr int kFromModemBook = 1;
inline constexpr int kFromComputer = 3;

// pbgroup
inline constexpr int kNoGroup = 0;
inline constexpr int kUsimGroup = 1;

struct Contact {
    int64_t index = 0;
    int storageType = kFromComputer;
    int slot = 0;  // idxstorage: USIM slot from 1 for group 1, else 0
    std::string name;
    std::string number;
    int group = kNoGroup;
};

struct Group {
    int64_t index = 0;
    std::string name;
};

enum class SearchField { Name, Number, Both };

// The rows of a list; nullopt when the table could not be read (the store
// has logged SQLite's reason).
using ContactList = std::optional<std::vector<Contact>>;

enum class GroupVerdict { Added, Deleted, EmptyName, NameExists, Fixed, NotFound, StoreError };

// "추가할 이름이 아무것도 적혀 있지 않습니다." and the other group editor texts (UTF-8).
const char* GroupVerdictText(GroupVerdict verdict);

class ContactStore {
  public:
    explicit ContactStore(std::string databasePath) : path_(std::move(databasePath)) {}

    // Largest index + 1; 1 for an empty table (AddContact uses the same).
    int64_t GetNextContactIndex() const;

    std::string NameForNumber(const std::string& number) const;
    std::string NumberForName(const std::string& name) const;
    bool NameExists(const std::string& name) const;
    bool NumberExists(const std::string& number) const;
    int CountUsimContacts() const;
    // The lowest slot from 1 up that no group-1 row uses.
    int FirstFreeUsimContactSlot() const;
    bool DeleteUsimContacts();

    // Adds with the next index (returned; 0 on failure).
    int64_t AddContact(const Contact& contact);
    bool UpdateContact(const Contact& contact);
    bool DeleteContact(int64_t index);
    std::optional<Contact> GetContact(int64_t index) const;

    ContactList ListAll() const;  // by name
    ContactList ListGroup(int group) const;
    // Every contact not in `group`, by name.
    ContactList ListOutsideGroup(int group) const;
    // Contacts whose field holds `text` anywhere, by key.
    ContactList Search(SearchField field, const std::string& text) const;

    int64_t GetNextGroupIndex() const;
    std::vector<Group> Groups() const;
    std::optional<int64_t> GroupIndexForName(const std::string& name) const;
    std::optional<std::string> GroupName(int64_t index) const;
    GroupVerdict AddGroup(const std::string& name);
    // The fixed groups (0 and 1) are refused; the group's contacts move to
    // group 0 in the same transaction.
    GroupVerdict DeleteGroup(const std::string& name);

  private:
    std::string path_;
};

}  // namespace phonebook
