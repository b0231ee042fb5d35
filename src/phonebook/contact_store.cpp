/*
 * Reads and writes the contact and group tables, opening the per-thread connection for path_ on
 * each call and returning a fixed fallback value when there is none. Every value goes in as a
 * bound parameter. A write counts as done only when Began, the statement's Run and Commit all
 * succeed, checked in that order. List queries share kSelect's column order with ReadContact, and
 * ReadAll tells an empty result apart from a failed read.
 */
#include "phonebook/contact_store.h"

#include "log/debug_log.h"
#include "store/database.h"

namespace phonebook {
namespace {

using store::Connection;
using store::Outcome;
using store::Statement;
using store::Transaction;

// ReadContact reads these columns by position. The trailing space lets a WHERE or ORDER BY clause
// be appended directly.
constexpr const char* kSelect =
    "SELECT \"index\", storagetype, idxstorage, name, phone_number, pbgroup FROM quillon_pbook ";

Contact ReadContact(const Statement& s) {
    Contact c;
    c.index = s.Int(0);
    c.storageType = static_cast<int>(s.Int(1));
    c.slot = static_cast<int>(s.Int(2));
    c.name = s.Text(3);
    c.number = s.Text(4);
    c.group = static_cast<int>(s.Int(5));
    return c;
}

// Steps until no row is left, then asks Ok whether that stop was the end of the rows or an error.
// An error discards any rows already read and gives nullopt, while a query with no matches gives
// an empty vector.
ContactList ReadAll(Statement& s) {
    std::vector<Contact> out;
    while (s.Step()) out.push_back(ReadContact(s));
    if (!s.Ok()) return std::nullopt;
    return out;
}

// MAX over an empty table yields one NULL row, read here as 0, and a failed step also gives 0. So
// the next index on an empty table is 0 + 1 = 1.
int64_t MaxIndex(Connection& c, const char* sql) {
    Statement s(c, sql);
    return s.Step() && !s.IsNull(0) ? s.Int(0) : 0;
}

// Binds `value` as ?1 and returns the chosen column of the first row, or nullopt when there is no
// connection or no match. The queries have no ORDER BY, so with several matches SQLite decides
// which row comes first.
std::optional<std::string> FirstText(const std::string& path, const char* sql, int column,
                                     const std::string& value) {
    Connection* c = Connection::ForThread(path);
    if (!c) return std::nullopt;
    Statement s(*c, sql);
    s.Bind(1, std::string_view(value));
    if (!s.Step()) return std::nullopt;
    return s.Text(column);
}

}  // namespace

// NotFound and StoreError share one text, and Deleted has none. The final return is reached only
// by a value outside the enum.
const char* GroupVerdictText(GroupVerdict verdict) {
    switch (verdict) {
        case GroupVerdict::Added:
            return "그룹이 정상적으로 추가 되었습니다.";
        case GroupVerdict::EmptyName:
            return "추가할 이름이 아무것도 적혀 있지 않습니다.";
        case GroupVerdict::NameExists:
            return "이미 존재하는 그룹 이름입니다.";
        case GroupVerdict::Fixed:
            return "지울 수 없는 그룹입니다.";
        case GroupVerdict::NotFound:
        case GroupVerdict::StoreError:
            return "찾는 항목이 없습니다.";
        case GroupVerdict::Deleted:
            return "";
    }
    return "";
}

int64_t ContactStore::GetNextContactIndex() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return 1;
    return MaxIndex(*c, "SELECT MAX(\"index\") FROM quillon_pbook") + 1;
}

std::string ContactStore::NameForNumber(const std::string& number) const {
    // Falls back to the number itself, so an unknown number can be shown where a name would be.
    return FirstText(path_, "SELECT name FROM quillon_pbook WHERE phone_number = ?1", 0, number)
        .value_or(number);
}

std::string ContactStore::NumberForName(const std::string& name) const {
    return FirstText(path_, "SELECT phone_number FROM quillon_pbook WHERE name = ?1", 0, name)
        .value_or(name);
}

bool ContactStore::NameExists(const std::string& name) const {
    return FirstText(path_, "SELECT name FROM quillon_pbook WHERE name = ?1", 0, name).has_value();
}

bool ContactStore::NumberExists(const std::string& number) const {
    return FirstText(path_, "SELECT name FROM quillon_pbook WHERE phone_number = ?1", 0, number)
        .has_value();
}

int ContactStore::CountUsimContacts() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return 0;
    Statement s(*c, "SELECT COUNT(*) FROM quillon_pbook WHERE pbgroup = ?1");
    s.Bind(1, int64_t{kUsimGroup});
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int ContactStore::FirstFreeUsimContactSlot() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return 1;
    // Slots of 0, below 0 and duplicates take nothing from the run.
    Statement s(*c,
                "SELECT DISTINCT idxstorage FROM quillon_pbook WHERE pbgroup = ?1 AND "
                "idxstorage >= 1 ORDER BY idxstorage");
    s.Bind(1, int64_t{kUsimGroup});
    // Walks the sorted distinct slots while they run 1, 2, 3 and so on; the first gap is the
    // answer. With slots 1, 2 and 4 it meets 4 while expecting 3 and returns 3. With no USIM rows
    // it returns 1, and with slots 1 to 5 used it returns 6.
    int64_t expected = 1;
    while (s.Step()) {
        if (s.Int(0) != expected) break;
        ++expected;
    }
    return static_cast<int>(expected);
}

bool ContactStore::DeleteUsimContacts() {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c, "DELETE FROM quillon_pbook WHERE pbgroup = ?1");
    s.Bind(1, int64_t{kUsimGroup});
    // The && chain stops at the first failure, so Commit is reached only after the transaction
    // began and the delete ran.
    return t.Began() && s.Run() && t.Commit() == Outcome::Committed;
}

int64_t ContactStore::AddContact(const Contact& contact) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return 0;
    Transaction t(*c);
    if (!t.Began()) return 0;
    // Read inside the transaction, so the largest index and the insert see the same table. This is
    // the MAX + 1 rule GetNextContactIndex reports; an empty table gets index 1, and 0 is returned
    // only on failure.
    const int64_t index = MaxIndex(*c, "SELECT MAX(\"index\") FROM quillon_pbook") + 1;
    Statement s(*c,
                "INSERT INTO quillon_pbook (\"index\", storagetype, idxstorage, name, "
                "phone_number, pbgroup) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.Bind(1, index)
        .Bind(2, int64_t{contact.storageType})
        .Bind(3, int64_t{contact.slot})
        .Bind(4, std::string_view(contact.name))
        .Bind(5, std::string_view(contact.number))
        .Bind(6, int64_t{contact.group});
    if (!s.Run() || t.Commit() != Outcome::Committed) return 0;
    return index;
}

bool ContactStore::UpdateContact(const Contact& contact) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c,
                "UPDATE quillon_pbook SET storagetype = ?1, idxstorage = ?2, name = ?3, "
                "phone_number = ?4, pbgroup = ?5 WHERE \"index\" = ?6");
    // The row is chosen by contact.index (?6), and every other column of it is overwritten from
    // `contact`.
    s.Bind(1, int64_t{contact.storageType})
        .Bind(2, int64_t{contact.slot})
        .Bind(3, std::string_view(contact.name))
        .Bind(4, std::string_view(contact.number))
        .Bind(5, int64_t{contact.group})
        .Bind(6, contact.index);
    return t.Began() && s.Run() && t.Commit() == Outcome::Committed;
}

bool ContactStore::DeleteContact(int64_t index) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c, "DELETE FROM quillon_pbook WHERE \"index\" = ?1");
    s.Bind(1, index);
    return t.Began() && s.Run() && t.Commit() == Outcome::Committed;
}

std::optional<Contact> ContactStore::GetContact(int64_t index) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, std::string(kSelect) + "WHERE \"index\" = ?1");
    s.Bind(1, index);
    if (!s.Step()) return std::nullopt;
    return ReadContact(s);
}

ContactList ContactStore::ListAll() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, std::string(kSelect) + "ORDER BY name");
    return ReadAll(s);
}

ContactList ContactStore::ListGroup(int group) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, std::string(kSelect) + "WHERE pbgroup = ?1 ORDER BY name");
    s.Bind(1, int64_t{group});
    return ReadAll(s);
}

ContactList ContactStore::ListOutsideGroup(int group) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, std::string(kSelect) + "WHERE pbgroup <> ?1 ORDER BY name");
    s.Bind(1, int64_t{group});
    return ReadAll(s);
}

ContactList ContactStore::Search(SearchField field, const std::string& text) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    // In Both mode the one ?1 pattern is matched against both columns. Backslash is declared the
    // LIKE escape character for the pattern that store::ContainsPattern builds from `text`.
    const char* where = field == SearchField::Name     ? "WHERE name LIKE ?1 ESCAPE '\\' "
                        : field == SearchField::Number ? "WHERE phone_number LIKE ?1 ESCAPE '\\' "
                                                       : "WHERE name LIKE ?1 ESCAPE '\\' OR "
                                                         "phone_number LIKE ?1 ESCAPE '\\' ";
    // Results come in index order, unlike the name order of the other lists.
    Statement s(*c, std::string(kSelect) + where + "ORDER BY \"index\"");
    s.Bind(1, std::string_view(store::ContainsPattern(text)));
    return ReadAll(s);
}

int64_t ContactStore::GetNextGroupIndex() const {
    Connection* c = Connection::ForThread(path_);
    // Without a connection this gives 0, not the 1 of an empty table.
    if (!c) return 0;
    return MaxIndex(*c, "SELECT MAX(gindex) FROM quillon_group") + 1;
}

std::vector<Group> ContactStore::Groups() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return {};
    Statement s(*c, "SELECT gindex, gname FROM quillon_group ORDER BY gindex");
    std::vector<Group> out;
    while (s.Step()) out.push_back(Group{s.Int(0), s.Text(1)});
    // Holds whatever rows were read before Step stopped, at the end or on an error. No connection
    // gives an empty list.
    return out;
}

std::optional<int64_t> ContactStore::GroupIndexForName(const std::string& name) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, "SELECT gindex FROM quillon_group WHERE gname = ?1");
    s.Bind(1, std::string_view(name));
    if (!s.Step()) return std::nullopt;
    return s.Int(0);
}

std::optional<std::string> ContactStore::GroupName(int64_t index) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, "SELECT gname FROM quillon_group WHERE gindex = ?1");
    s.Bind(1, index);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

GroupVerdict ContactStore::AddGroup(const std::string& name) {
    // An empty name is refused before any connection is opened.
    if (name.empty()) return GroupVerdict::EmptyName;
    Connection* c = Connection::ForThread(path_);
    if (!c) return GroupVerdict::StoreError;
    Transaction t(*c);
    if (!t.Began()) return GroupVerdict::StoreError;
    {
        Statement s(*c, "SELECT 1 FROM quillon_group WHERE gname = ?1");
        s.Bind(1, std::string_view(name));
        // An existing name gives NameExists. The inner scope ends this SELECT before the INSERT,
        // and Ok separates "no row" from a failed step.
        if (s.Step()) return GroupVerdict::NameExists;
        if (!s.Ok()) return GroupVerdict::StoreError;
    }
    const int64_t index = MaxIndex(*c, "SELECT MAX(gindex) FROM quillon_group") + 1;
    Statement s(*c, "INSERT INTO quillon_group (gindex, gname) VALUES (?1, ?2)");
    s.Bind(1, index).Bind(2, std::string_view(name));
    if (!s.Run() || t.Commit() != Outcome::Committed) return GroupVerdict::StoreError;
    return GroupVerdict::Added;
}

GroupVerdict ContactStore::DeleteGroup(const std::string& name) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return GroupVerdict::StoreError;
    Transaction t(*c);
    if (!t.Began()) return GroupVerdict::StoreError;
    int64_t group = 0;
    {
        Statement s(*c, "SELECT gindex FROM quillon_group WHERE gname = ?1");
        s.Bind(1, std::string_view(name));
        // When the step fails but Ok still holds, no group has this name.
        if (!s.Step()) return s.Ok() ? GroupVerdict::NotFound : GroupVerdict::StoreError;
        group = s.Int(0);
    }
    // Groups 0 and 1 are looked up like any other, but their names always give Fixed and nothing
    // is deleted.
    if (group == kNoGroup || group == kUsimGroup) return GroupVerdict::Fixed;
    Statement drop(*c, "DELETE FROM quillon_group WHERE gindex = ?1");
    drop.Bind(1, group);
    Statement move(*c, "UPDATE quillon_pbook SET pbgroup = ?1 WHERE pbgroup = ?2");
    move.Bind(1, int64_t{kNoGroup}).Bind(2, group);
    // Both statements must run before Commit: the group row is dropped, then its contacts move to
    // group 0. For example, deleting group 3 removes its quillon_group row and sets pbgroup to 0
    // on every contact that had 3.
    if (!drop.Run() || !move.Run() || t.Commit() != Outcome::Committed) {
        return GroupVerdict::StoreError;
    }
    return GroupVerdict::Deleted;
}

}  // namespace phonebook
