// A small layer over the SQLite C API for the stores of HSDPA.mdb.
//
// - Every value travels as a bound parameter; no caller text is ever put
//   into SQL.
// - One connection per thread and file (Connection::ForThread), so a store
//   object may be shared by the windows and the worker.
// - Writes run in a Transaction (BEGIN IMMEDIATE with a busy time-out): a
//   crash leaves the file as it was before the transaction, and a second
//   program on the same file waits instead of failing.
// - Every failure is logged with SQLite's text and reported to the caller.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store {

inline constexpr int kBusyTimeoutMs = 5000;

class Connection {
  public:
    // The calling thread's connection to `path`, opened on first use; null
    // (the reason logged) when the file is missing or unreadable. The file
    // is never created.
    static Connection* ForThread(const std::string& path);
    // Drops the calling thread's connections (tests, a file replaced).
    static void CloseForThread();

    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const { return db_; }
    const char* ErrorText() const { return sqlite3_errmsg(db_); }

  private:
    sqlite3* db_;
};

using Value = std::variant<std::monostate, int64_t, double, std::string>;

// One prepared statement: bind, step, read typed columns.
class Statement {
  public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return ok_; }

    Statement& Bind(int position, int64_t value);
    Statement& Bind(int position, double value);
    Statement& Bind(int position, std::string_view text);
    Statement& BindBlob(int position, std::string_view bytes);

    // True while a row is there; false at the end or on an error (Ok()
    // tells which).
    bool Step();
    // Runs to the end; false on an error.
    bool Run();

    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string Text(int column) const;
    std::string Blob(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

  private:
    void Fail(const char* what);

    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
};

enum class Outcome { Committed, RolledBack };

// BEGIN IMMEDIATE on construction; Commit() or the destructor's rollback.
class Transaction {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Began() const { return began_; }
    Outcome Commit();

  private:
    Connection& connection_;
    bool began_ = false;
    bool done_ = false;
};

// A LIKE pattern that finds `text` anywhere, with "%", "_" and "\" in the
// text taken literally (use with ESCAPE '\').
std::string ContainsPattern(std::string_view text);

}  // namespace store
