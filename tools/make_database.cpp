// Build tool: creates the database file delivered with the program from its
// schema script. Usage: make_database <schema.sql> <output file>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema.sql> <database>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream script;
    script << in.rdbuf();
    // Removes any old output so the schema runs on an empty database; the result is ignored, as
    // there may be no file to remove.
    std::remove(argv[2]);
    sqlite3* db = nullptr;
    // The handle may be set even when opening fails, so the message is read and the handle closed
    // before returning.
    if (sqlite3_open(argv[2], &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[2], sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    // Runs every statement of the script in order and stops at the first error.
    int rc = sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error ? error : "error");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    // On a failed script the half-built file is deleted, so no partial database remains.
    if (rc != SQLITE_OK) std::remove(argv[2]);
    return rc == SQLITE_OK ? 0 : 1;
}
