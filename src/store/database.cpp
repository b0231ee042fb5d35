/*
 * Implements the per-thread connection cache, the prepared-statement wrapper and the transaction
 * guard. A Statement latches its first failure in ok_: after a failed prepare, bind or step, later
 * binds and steps do nothing, so callers can chain binds and check Ok() or Run() once. A
 * Transaction rolls back in its destructor unless Commit ran, and Commit rolls back itself when
 * COMMIT fails.
 */
#include "store/database.h"

#include <map>

#include "log/debug_log.h"

namespace store {

namespace {
// Keyed by path; clearing the map destroys each Connection, which closes its handle.
thread_local std::map<std::string, std::unique_ptr<Connection>> connections;
}  // namespace

void Connection::CloseForThread() {
    connections.clear();
}

Connection* Connection::ForThread(const std::string& path) {
    auto found = connections.find(path);
    if (found != connections.end() && found->second) return found->second.get();
    sqlite3* db = nullptr;
    // READWRITE without CREATE makes a missing file fail here; NOMUTEX drops SQLite's own locking,
    // as each handle stays on the thread whose map holds it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        DebugLog(LEVEL_DB, "DB open error %s: %s", path.c_str(),
                 db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // Another program's lock is waited on for up to kBusyTimeoutMs before a call reports busy.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Rows must never be half written: full sync and a rollback journal.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    auto& slot = connections[path];
    slot = std::make_unique<Connection>(db);
    return slot.get();
}

Statement::Statement(Connection& connection, std::string_view sql) : connection_(connection) {
    // Exactly sql.size() bytes are compiled, so the view need not end in a null character.
    ok_ = sqlite3_prepare_v2(connection.Handle(), sql.data(), static_cast<int>(sql.size()),
                             &statement_, nullptr) == SQLITE_OK;
    if (!ok_) Fail("prepare");
}

void Statement::Fail(const char* what) {
    ok_ = false;
    DebugLog(LEVEL_DB, "DB %s error: %s", what, connection_.ErrorText());
}

Statement& Statement::Bind(int position, int64_t value) {
    if (ok_ && sqlite3_bind_int64(statement_, position, value) != SQLITE_OK) Fail("bind");
    return *this;
}

Statement& Statement::Bind(int position, double value) {
    if (ok_ && sqlite3_bind_double(statement_, position, value) != SQLITE_OK) Fail("bind");
    return *this;
}

Statement& Statement::Bind(int position, std::string_view text) {
    if (ok_ && sqlite3_bind_text(statement_, position, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail("bind");
    }
    return *this;
}

Statement& Statement::BindBlob(int position, std::string_view bytes) {
    if (ok_ && sqlite3_bind_blob(statement_, position, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail("bind");
    }
    return *this;
}

bool Statement::Step() {
    if (!ok_) return false;
    const int r = sqlite3_step(statement_);
    if (r == SQLITE_ROW) return true;
    // SQLITE_DONE is the normal end; any other code, such as busy after the time-out, latches the
    // failure.
    if (r != SQLITE_DONE) Fail("step");
    return false;
}

bool Statement::Run() {
    // Rows are discarded; Step gives false both at the end and on failure, and ok_ tells the two
    // apart.
    while (Step()) {
    }
    return ok_;
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    // A NULL column gives an empty string, the same as empty text; IsNull distinguishes them. The
    // length is read after the text so it matches the converted value.
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::string Statement::Blob(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock at once, so a busy file fails here, after the time-out,
    // rather than at the first write.
    began_ = sqlite3_exec(connection.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) ==
             SQLITE_OK;
    if (!began_) DebugLog(LEVEL_DB, "DB begin error: %s", connection.ErrorText());
}

Transaction::~Transaction() {
    if (began_ && !done_) sqlite3_exec(connection_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

Outcome Transaction::Commit() {
    // A second Commit, or one after a failed begin, reports RolledBack without touching the
    // database.
    if (!began_ || done_) return Outcome::RolledBack;
    // Set before COMMIT so the destructor never issues its own rollback, whichever way COMMIT
    // ends.
    done_ = true;
    if (sqlite3_exec(connection_.Handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return Outcome::Committed;
    }
    DebugLog(LEVEL_DB, "DB commit error: %s", connection_.ErrorText());
    // A failed COMMIT can leave the transaction open; this ends it.
    sqlite3_exec(connection_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return Outcome::RolledBack;
}

std::string ContainsPattern(std::string_view text) {
    std::string pattern = "%";
    for (char c : text) {
        // Example: 50%_off becomes %50\%\_off% with the wrapping wildcards.
        if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
        pattern.push_back(c);
    }
    pattern.push_back('%');
    return pattern;
}

}  // namespace store
