/*
 * Builds a fresh HSDPA.mdb in a new /tmp folder by running the schema file named at build time
 * through sqlite3_exec. The destructor closes this thread's store connection and then removes the
 * folder. Exec and Scalar each open their own short-lived sqlite connection, so they see only what
 * other connections have committed.
 */
#include "store/store_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "store/database.h"

namespace storetest {

TempDatabase::TempDatabase() {
    char pattern[] = "/tmp/zanto-store-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = (folder_ / "HSDPA.mdb").string();
    std::ifstream schema(ZANTO_SCHEMA_FILE);
    std::stringstream text;
    text << schema.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    char* error = nullptr;
    // A schema error is a nonfatal test failure that carries sqlite's message; the fixture is
    // still built.
    EXPECT_EQ(sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TempDatabase::~TempDatabase() {
    // The cached store connection of this thread is closed before its file is deleted.
    store::Connection::CloseForThread();
    std::filesystem::remove_all(folder_);
}

void TempDatabase::Exec(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    // Waits up to 5 s for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

long long TempDatabase::Scalar(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    // Stays -1 when the SQL does not prepare or yields no row.
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        value = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

}  // namespace storetest
