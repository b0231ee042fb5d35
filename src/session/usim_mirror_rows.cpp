/*
 * Deletes the USIM mirror rows by opening the database, running one DELETE, and closing it again
 * for each call, so no connection is kept between calls.
 */
#include "session/usim_mirror_rows.h"

#include <sqlite3.h>

#include "log/debug_log.h"

namespace app {

namespace {

constexpr int kBusyTimeoutMs = 2000;

bool DeleteWhere(const std::string& databasePath, const char* table, const char* column,
                 int value) {
    sqlite3* db = nullptr;
    // Only READWRITE is requested, without CREATE, so a missing file makes the open fail instead
    // of creating an empty database.
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        DebugLog(LEVEL_DB, "DB open error %s: %s", databasePath.c_str(),
                 db ? sqlite3_errmsg(db) : "out of memory");
        // The open can return a handle even when it fails, so it is closed on this path too.
        sqlite3_close(db);
        return false;
    }
    // A locked database is retried for up to 2000 ms before the statement fails as busy.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const std::string sql =
        std::string("DELETE FROM ") + table + " WHERE " + column + " = " + std::to_string(value);
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    // The exec message is preferred; without one the connection's last error is logged.
    if (!ok) DebugLog(LEVEL_DB, "DB error %s: %s", table, error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool DeleteUsimMessageRows(const std::string& databasePath) {
    return DeleteWhere(databasePath, "quillon_sms", "storagetype", kUsimMessageStorage);
}

bool DeleteUsimContactRows(const std::string& databasePath) {
    return DeleteWhere(databasePath, "quillon_pbook", "pbgroup", kUsimContactGroup);
}

}  // namespace app
