/*
 * Tests ContactStore against a fresh database built from the schema. They cover index numbering,
 * the first free USIM slot, quotes and literal wildcards in lookups and search, the rules for
 * adding and deleting groups, and dropping the USIM mirror. The fixture's TempDatabase is declared
 * first, so it exists before the store opens its path.
 */
#include <gtest/gtest.h>

#include "phonebook/contact_store.h"
#include "store/store_fixture.h"

namespace phonebook {
namespace {

class Contacts : public ::testing::Test {
  protected:
    storetest::TempDatabase db_;
    ContactStore store_{db_.Path()};

    // Fills only name, number, group and slot, and returns AddContact's result, which these tests
    // compare with the contact's index.
    int64_t Add(const std::string& name, const std::string& number, int group = kNoGroup,
                int slot = 0) {
        Contact c;
        c.name = name;
        c.number = number;
        c.group = group;
        c.slot = slot;
        return store_.AddContact(c);
    }
};

// On an empty table both the reported next index and the first index assigned are 1.
TEST_F(Contacts, FirstIndexOfAnEmptyTableIsOneBothWays) {
    EXPECT_EQ(store_.GetNextContactIndex(), 1);
    EXPECT_EQ(Add("a", "1"), 1);
    EXPECT_EQ(store_.GetNextContactIndex(), 2);
}

// Each case clears USIM contacts first. The expected free slot is the smallest positive slot that
// no USIM contact holds: slot 0 and duplicates change nothing ({0,1,1,3} gives 2). The non-USIM
// contact at slot 2 does not block slot 2.
TEST_F(Contacts, FreeUsimSlot) {
    struct Case {
        std::vector<int> slots;
        int free;
    };
    const Case cases[] = {
        {{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{2}, 1}, {{0, 1, 1, 3}, 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store_.DeleteUsimContacts());
        for (int slot : c.slots) Add("u", "1", kUsimGroup, slot);
        Add("not usim", "2", kNoGroup, 2);
        EXPECT_EQ(store_.FirstFreeUsimContactSlot(), c.free);
    }
}

TEST_F(Contacts, NameWithAQuoteWorks) {
    Add("O'Brien", "0101234");
    EXPECT_TRUE(store_.NameExists("O'Brien"));
    EXPECT_EQ(store_.NumberForName("O'Brien"), "0101234");
    EXPECT_EQ(store_.NameForNumber("0101234"), "O'Brien");
    // The search text with a quote must also match as a substring.
    EXPECT_EQ(store_.Search(SearchField::Name, "'Br")->size(), 1u);
}

// A lookup that finds nothing returns its own input instead of an empty string.
TEST_F(Contacts, LookupsFallBackToTheirInput) {
    EXPECT_EQ(store_.NameForNumber("0109999"), "0109999");
    EXPECT_EQ(store_.NumberForName("nobody"), "nobody");
    EXPECT_FALSE(store_.NumberExists("0109999"));
}

// "%" matches only the name that contains it, so it is taken literally. Both searches names and
// numbers: "e" hits only lee, and "010" hits all three numbers, "0102" included.
TEST_F(Contacts, SearchIsASubstringMatchWithLiteralWildcards) {
    Add("kim", "01011112222");
    Add("100%", "0102");
    Add("lee", "01033334444");
    EXPECT_EQ(store_.Search(SearchField::Number, "1111")->size(), 1u);
    EXPECT_EQ(store_.Search(SearchField::Name, "%")->size(), 1u);
    EXPECT_EQ(store_.Search(SearchField::Both, "e")->size(), 1u);
    EXPECT_EQ(store_.Search(SearchField::Both, "010")->size(), 3u);
}

// The schema provides USIM, so adding that name clashes and deleting it gives Fixed. The first new
// group gets index 2. Deleting a group moves its members to kNoGroup and leaves other groups'
// members alone, and a second delete gives NotFound.
TEST_F(Contacts, GroupRules) {
    EXPECT_EQ(store_.AddGroup(""), GroupVerdict::EmptyName);
    EXPECT_EQ(store_.AddGroup("USIM"), GroupVerdict::NameExists);
    EXPECT_EQ(store_.AddGroup("friends"), GroupVerdict::Added);
    const int64_t friends = *store_.GroupIndexForName("friends");
    EXPECT_EQ(friends, 2);
    const int64_t inGroup = Add("a", "1", static_cast<int>(friends));
    const int64_t other = Add("b", "2", kUsimGroup, 1);
    EXPECT_EQ(store_.DeleteGroup("USIM"), GroupVerdict::Fixed);
    EXPECT_EQ(store_.DeleteGroup("friends"), GroupVerdict::Deleted);
    EXPECT_EQ(store_.GetContact(inGroup)->group, kNoGroup);
    EXPECT_EQ(store_.GetContact(other)->group, kUsimGroup);
    EXPECT_FALSE(store_.GroupIndexForName("friends"));
    EXPECT_EQ(store_.DeleteGroup("friends"), GroupVerdict::NotFound);
}

TEST_F(Contacts, UsimMirrorDropKeepsOtherContacts) {
    Add("u", "1", kUsimGroup, 1);
    Add("pc", "2");
    EXPECT_EQ(store_.CountUsimContacts(), 1);
    ASSERT_TRUE(store_.DeleteUsimContacts());
    EXPECT_EQ(store_.CountUsimContacts(), 0);
    EXPECT_EQ(store_.ListAll()->size(), 1u);
}

}  // namespace
}  // namespace phonebook
