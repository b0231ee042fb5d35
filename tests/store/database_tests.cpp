/*
 * Tests the store layer. Opening never creates a missing file, each thread keeps one cached
 * connection, a transaction that ends without a commit rolls back, bad SQL shows as a failed
 * statement without throwing, and ContainsPattern escapes LIKE wildcards.
 */
#include <gtest/gtest.h>

#include <thread>

#include "store/database.h"
#include "store/store_fixture.h"

namespace store {
namespace {

TEST(StoreDatabase, MissingFileIsNotCreated) {
    EXPECT_EQ(Connection::ForThread("/tmp/zanto-no-such-folder/HSDPA.mdb"), nullptr);
    EXPECT_FALSE(std::filesystem::exists("/tmp/zanto-no-such-folder/HSDPA.mdb"));
}

TEST(StoreDatabase, OneConnectionPerThread) {
    storetest::TempDatabase db;
    Connection* mine = Connection::ForThread(db.Path());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(Connection::ForThread(db.Path()), mine);
    Connection* other = nullptr;
    std::thread([&] {
        other = Connection::ForThread(db.Path());
        // The other thread closes its own cached connection before it exits.
        Connection::CloseForThread();
    }).join();
    EXPECT_NE(other, mine);
}

TEST(StoreDatabase, UncommittedTransactionRollsBack) {
    storetest::TempDatabase db;
    Connection& c = *Connection::ForThread(db.Path());
    {
        Transaction t(c);
        ASSERT_TRUE(t.Began());
        Statement(c, "INSERT INTO quillon_group (gindex, gname) VALUES (7, 'x')").Run();
    }
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM quillon_group WHERE gindex = 7"), 0);
}

TEST(StoreDatabase, BadSqlIsReportedNotThrown) {
    storetest::TempDatabase db;
    Statement s(*Connection::ForThread(db.Path()), "SELECT nothing FROM nowhere");
    EXPECT_FALSE(s.Ok());
    EXPECT_FALSE(s.Step());
}

TEST(StoreDatabase, ContainsPatternTakesWildcardsLiterally) {
    // Each %, _ and backslash gets a backslash in front, and the result is wrapped in % signs;
    // empty text gives "%%".
    EXPECT_EQ(ContainsPattern("a%b_c\\"), "%a\\%b\\_c\\\\%");
    EXPECT_EQ(ContainsPattern(""), "%%");
}

}  // namespace
}  // namespace store
