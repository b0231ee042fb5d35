// The USIM file page's engine side: the lines of each file view, the
// additions and deletions of preferred networks, the typed message centre
// and the commands the page queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modem/usim_file_edits.h"
#include "modem/usim_file_requests.h"
#include "modem/usim_file_views.h"
#include "modem/usim_service_names.h"
#include "modem_fakes.h"
#include "support/temp_machine_root.h"

namespace {

using namespace modem;
using namespace modem::usim_files;

// Tests the engine behind the USIM file page. Hand-built byte images of the preferred-network,
// message-centre, service-table and forbidden-network files are turned into the lines each view
// shows. Preferred-network entries are added and deleted, and a typed message centre is stored
// into its image. A worker fixture checks which commands reading or writing a file puts on the
// worker queue, and at which end. Result codes are mapped back to a file and a direction. F is the
// filler nibble that marks an unused digit slot.
constexpr uint8_t F = 0x0F;

// One preferred-network entry as the PlmnImage helper lays it out: six digit slots, then a
// two-byte technology.
struct PlmnEntrySpec {
    std::array<uint8_t, 6> digits;
    uint16_t technology;
};

// Byte 0 holds the count, which is independent of how many entries are passed, so tests can make
// it disagree. Entry i starts at byte 1 + 8*i, with its six digits followed by the technology low
// byte first. Every byte not written stays 0xFF.
PlmnActImage PlmnImage(uint8_t count, const std::vector<PlmnEntrySpec>& entries) {
    PlmnActImage image;
    image.fill(0xFF);
    image[0] = count;
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* at = image.data() + 1 + 8 * i;
        std::copy(entries[i].digits.begin(), entries[i].digits.end(), at);
        at[6] = static_cast<uint8_t>(entries[i].technology & 0xFF);
        at[7] = static_cast<uint8_t>(entries[i].technology >> 8);
    }
    return image;
}

// Copies the eight bytes of entry `index` so a test can compare one slot without touching the rest
// of the image.
std::vector<uint8_t> EntryBytes(const PlmnActImage& image, size_t index) {
    const auto* at = image.data() + 1 + 8 * index;
    return {at, at + 8};
}

// Byte 0 takes the string length as the digit count and byte 2 the number type. The characters are
// copied unchanged from byte 4, so a test can put a 0xFF byte inside the number.
SmspImage SmspOf(uint8_t type, const std::string& digits) {
    SmspImage image{};
    image[0] = static_cast<uint8_t>(digits.size());
    image[2] = type;
    std::copy(digits.begin(), digits.end(), image.begin() + 4);
    return image;
}

TEST(UsimFileViewTest, PreferredNetworkLines) {
    struct Case {
        const char* name;
        PlmnActImage image;
        std::vector<std::string> lines;
    } cases[] = {
        // The empty MNC slot shows as a trailing space.
        {"UMTS with a two-digit MNC", PlmnImage(1, {{{9, 9, 9, 7, 7, F}, 4}}), {"UMTS:99977 "}},
        {"every technology",
         PlmnImage(4, {{{4, 5, 0, 0, 5, F}, 1},
                       {{4, 5, 0, 0, 0, 8}, 2},
                       {{0, 0, 1, 0, 1, F}, 4},
                       {{1, 2, 3, 4, 5, 6}, 8}}),
         {"GSM:45005 ", "GSM COMPACT:450008", "UMTS:00101 ", "Unknown:123456"}},
        {"a skipped entry",
         PlmnImage(
             3, {{{1, 1, 1, 1, 1, F}, 1}, {{2, 2, 2, 2, 2, F}, 0x00FF}, {{3, 3, 3, 3, 3, F}, 4}}),
         {"GSM:11111 ", "UMTS:33333 "}},
        // The count decides, not what lies behind it.
        {"count below the entries",
         PlmnImage(1, {{{1, 1, 1, 1, 1, 1}, 1}, {{2, 2, 2, 2, 2, 2}, 1}}),
         {"GSM:111111"}},
        {"no entries", PlmnImage(0, {{{1, 1, 1, 1, 1, 1}, 1}}), {}},
        // A count past the 15 entries lists the 15; a slot that is no digit
        // shows as "?".
        {"count past the entries",
         PlmnImage(0xFF, {{{0x0A, 1, 2, 3, 4, 5}, 1}}),
         {"GSM:?12345",
          "Unknown:      ", "Unknown:      ", "Unknown:      ", "Unknown:      ", "Unknown:      ",
          "Unknown:      ", "Unknown:      ", "Unknown:      ", "Unknown:      ", "Unknown:      ",
          "Unknown:      ", "Unknown:      ", "Unknown:      ", "Unknown:      "}},
    };
    // Each case carries its own name so a failing comparison reports which case it was.
    for (const Case& c : cases) EXPECT_EQ(PlmnActLines(c.image), c.lines) << c.name;
}

// A 0x91 type puts a "+" before the digits, and any other type shows the digits alone. The number
// ends at its digit count or at the first 0xFF byte, whichever comes first.
TEST(UsimFileViewTest, MessageCentreText) {
    SmspImage full = SmspOf(0x91, std::string(32, '7'));
    struct Case {
        const char* name;
        SmspImage image;
        std::string text;
    } cases[] = {
        {"international", SmspOf(0x91, "821012345678"), "+821012345678"},
        {"national", SmspOf(0x80, "01012345678"), "01012345678"},
        {"other type", SmspOf(0x81, "01012345678"), "01012345678"},
        {"international, no digits", SmspOf(0x91, ""), "+"},
        // The field is full: 32 digits and nothing read past it.
        {"full field", full, "+" + std::string(32, '7')},
        {"unused bytes end it",
         SmspOf(0x80,
                "0101\xFF"
                "99"),
         "0101"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageCentreText(c.image), c.text) << c.name;
}

// Byte 0 gives how many table bytes are in use. The supplied bytes are copied from byte 1 onwards.
ServiceTableImage TableOf(uint8_t count, std::vector<uint8_t> bytes) {
    ServiceTableImage image{};
    image[0] = count;
    std::copy(bytes.begin(), bytes.end(), image.begin() + 1);
    return image;
}

// Each used byte covers eight services, so count 2 gives 16 lines. The lines stop at 72 services,
// which is nine bytes, so counts of 9, 20 and 0xFF all give 72 lines. Service numbers run from 1
// without gaps.
TEST(UsimFileViewTest, ServiceTablesListTheServicesTheirBytesCover) {
    struct Case {
        uint8_t count;
        int lines;
    } cases[] = {{0, 0}, {1, 8}, {2, 16}, {8, 64}, {9, 72}, {20, 72}, {0xFF, 72}};
    for (const Case& c : cases) {
        const auto lines = ServiceTableLines(TableOf(c.count, std::vector<uint8_t>(20, 0xFF)));
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << int(c.count);
        for (int i = 0; i < c.lines; ++i) EXPECT_EQ(lines[i].service, i + 1);
    }
}

// Bit b of table byte j is service 8*j + b + 1. For example, 0x05 sets bits 0 and 2, which are
// services 1 and 3. Each line reads "<name> : Enable" or "<name> : Disable".
TEST(UsimFileViewTest, ServiceLinesNameTheServiceAndItsBit) {
    std::vector<uint8_t> bytes(20, 0);
    bytes[0] = 0x05;  // services 1 and 3
    bytes[8] = 0xC0;  // services 71 and 72
    const auto lines = ServiceTableLines(TableOf(20, bytes));
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0].text, "Local Phone Book : Enable");
    EXPECT_EQ(lines[1].text, "Fixed Dialling Numbers (FDN) : Disable");
    EXPECT_EQ(lines[2].text, "Extension 2 : Enable");
    EXPECT_EQ(lines[32].text, "shall be set to '1' : Disable");
    EXPECT_EQ(lines[69].text, "Data download via USSD and USSD application mode : Disable");
    // Service 71 has no name of its own in the table, so it reads "Unknown" even though it is
    // enabled.
    EXPECT_EQ(lines[70].text, "Unknown : Enable");
    EXPECT_EQ(lines[71].text, "Additional TERMINAL PROFILE after UICC activation : Enable");
}

TEST(UsimFileViewTest, ServiceNamesOutsideTheTableAreUnknown) {
    EXPECT_STREQ(ServiceName(20), "User controlled PLMN selector with Access Technology");
    EXPECT_STREQ(ServiceName(40), "Call Control by USIM");
    // Zero, negative numbers and anything above 72 all fall back to "Unknown".
    for (int service : {0, -1, 73, 1000}) EXPECT_STREQ(ServiceName(service), "Unknown");
}

// The four-byte count is written with StoreLe32. Each six-byte entry follows from byte 4, and the
// rest of the image stays 0xFF.
FplmnImage FplmnOf(uint32_t count, const std::vector<std::array<uint8_t, 6>>& entries) {
    FplmnImage image;
    image.fill(0xFF);
    StoreLe32(image.data(), count);
    for (size_t i = 0; i < entries.size(); ++i)
        std::copy(entries[i].begin(), entries[i].end(), image.begin() + 4 + 6 * i);
    return image;
}

// Lines are numbered from 1 as "EF fplmn N, " followed by the digits, with an F slot shown as a
// space. A count of 0 hides entries that are present in the image.
TEST(UsimFileViewTest, ForbiddenNetworkLines) {
    EXPECT_EQ(FplmnLines(FplmnOf(2, {{4, 5, 0, 0, 5, F}, {9, 9, 9, 0, 1, 2}})),
              (std::vector<std::string>{"EF fplmn 1, 45005 ", "EF fplmn 2, 999012"}));
    EXPECT_TRUE(FplmnLines(FplmnOf(0, {{4, 5, 0, 0, 5, F}})).empty());
    // An unused file (all 0xFF) counts 0xFFFFFFFF: the ten entries it holds.
    const auto lines = FplmnLines(FplmnOf(0xFFFFFFFF, {}));
    ASSERT_EQ(lines.size(), 10u);
    // The line for an all-0xFF entry shows six spaces after the comma.
    EXPECT_EQ(lines[9], "EF fplmn 10,       ");
}

// The combo's entries 0, 1 and 2 map to the technology values 1, 2 and 4. Any other index,
// including -1 for no selection, maps to 0.
TEST(UsimFileViewTest, AccessTechnologyOfTheComboEntries) {
    EXPECT_EQ(AccessTechnologyOfEntry(0), 1);
    EXPECT_EQ(AccessTechnologyOfEntry(1), 2);
    EXPECT_EQ(AccessTechnologyOfEntry(2), 4);
    EXPECT_EQ(AccessTechnologyOfEntry(-1), 0);
    EXPECT_EQ(AccessTechnologyOfEntry(3), 0);
}

// The new entry goes into slot `lines` and the count byte rises to 3. The MCC fills the first
// three digit slots and the MNC the next three. Short codes are padded with F, and text longer
// than three characters is cut to its first three. The technology is stored low byte first, and 0
// is stored as it is.
TEST(UsimFileEditTest, AddStoresTheCodesAtTheListsEnd) {
    struct Case {
        const char* name;
        const char* mcc;
        const char* mnc;
        uint16_t technology;
        std::vector<uint8_t> entry;
    } cases[] = {
        {"one-digit MNC", "450", "5", 4, {4, 5, 0, 5, F, F, 4, 0}},
        {"three-digit MNC", "310", "260", 1, {3, 1, 0, 2, 6, 0, 1, 0}},
        {"short MCC", "45", "05", 2, {4, 5, F, 0, 5, F, 2, 0}},
        {"longer text: three count", "45012", "0599", 4, {4, 5, 0, 0, 5, 9, 4, 0}},
        {"no technology chosen", "450", "05", 0, {4, 5, 0, 0, 5, F, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlmnActImage image = PlmnImage(2, {{{1, 1, 1, 1, 1, F}, 1}, {{2, 2, 2, 2, 2, F}, 1}});
        EXPECT_EQ(AddPlmnActEntry(image, 2, c.mcc, c.mnc, c.technology), AddOutcome::Added);
        EXPECT_EQ(image[0], 3);
        EXPECT_EQ(EntryBytes(image, 2), c.entry);
        EXPECT_EQ(EntryBytes(image, 1), (std::vector<uint8_t>{2, 2, 2, 2, 2, F, 1, 0}));
    }
}

// The list-full check runs before the code check. A refused add leaves every byte of the image as
// it was.
TEST(UsimFileEditTest, AddRefusesAFullListAndAMissingCode) {
    std::vector<PlmnEntrySpec> fifteen(15, {{1, 2, 3, 4, 5, F}, 4});
    const PlmnActImage full = PlmnImage(15, fifteen);
    ASSERT_EQ(PlmnActLines(full).size(), 15u);
    const PlmnActImage two = PlmnImage(2, {fifteen[0], fifteen[1]});
    struct Case {
        const char* name;
        PlmnActImage image;
        size_t lines;
        const char* mcc;
        const char* mnc;
        AddOutcome outcome;
    } cases[] = {
        {"15 lines", full, 15, "450", "05", AddOutcome::ListFull},
        // The limit comes first: a full list says so even without codes.
        {"15 lines, no codes", full, 15, "", "", AddOutcome::ListFull},
        {"empty MCC", two, 2, "", "05", AddOutcome::CodeMissing},
        {"empty MNC", two, 2, "450", "", AddOutcome::CodeMissing},
    };
    for (const Case& c : cases) {
        PlmnActImage image = c.image;
        EXPECT_EQ(AddPlmnActEntry(image, c.lines, c.mcc, c.mnc, 4), c.outcome) << c.name;
        EXPECT_EQ(image, c.image) << c.name;
    }
}

// Later entries move up one slot and the count drops by one. The freed last slot returns to 0xFF,
// as the expected images built by PlmnImage show.
TEST(UsimFileEditTest, DeleteEmptiesTheEntryAndCloseTheGap) {
    const PlmnEntrySpec a{{1, 1, 1, 1, 1, F}, 1}, b{{2, 2, 2, 2, 2, F}, 2},
        c{{3, 3, 3, 3, 3, F}, 4};
    struct Case {
        const char* name;
        size_t line;
        PlmnActImage after;
    } cases[] = {
        {"first of three", 0, PlmnImage(2, {b, c})},
        {"middle of three", 1, PlmnImage(2, {a, c})},
        {"last of three", 2, PlmnImage(2, {a, b})},
    };
    for (const Case& k : cases) {
        PlmnActImage image = PlmnImage(3, {a, b, c});
        EXPECT_TRUE(DeletePlmnActEntry(image, k.line)) << k.name;
        EXPECT_EQ(image, k.after) << k.name;
    }
    PlmnActImage image = PlmnImage(3, {a, b, c});
    // A line index of 15 is past the last slot, so nothing is deleted and false is returned.
    EXPECT_FALSE(DeletePlmnActEntry(image, 15));
    EXPECT_EQ(image, PlmnImage(3, {a, b, c}));
}

// A leading "+" selects type 0x91 and is not counted as a digit. Otherwise the type is 0x80. Bytes
// 1 and 3 are set to 1.
TEST(UsimFileEditTest, TypedCentreNumbers) {
    struct Case {
        const char* name;
        std::string typed;
        uint8_t type;
        std::string digits;
    } cases[] = {
        {"with +", "+821012345678", 0x91, "821012345678"},
        {"without +", "01012345678", 0x80, "01012345678"},
        {"only +", "+", 0x91, ""},
        {"empty", "", 0x80, ""},
        {"32 digits and +", "+" + std::string(32, '9'), 0x91, std::string(32, '9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A longer number was there before: none of its digits stay.
        SmspImage image = SmspOf(0x91, std::string(30, '5'));
        ASSERT_EQ(StoreMessageCentre(image, c.typed), CentreOutcome::Stored);
        EXPECT_EQ(image[0], c.digits.size());
        EXPECT_EQ(image[1], 1);
        EXPECT_EQ(image[2], c.type);
        EXPECT_EQ(image[3], 1);
        // The digit field is the 32 bytes from byte 4. Whatever the old number left there is
        // overwritten with zeros after the new digits.
        std::string field(image.begin() + 4, image.end());
        EXPECT_EQ(field, c.digits + std::string(32 - c.digits.size(), '\0'));
        EXPECT_EQ(MessageCentreText(image), (c.type == 0x91 ? "+" : "") + c.digits);
    }
    SmspImage image = SmspOf(0x91, "8210");
    const SmspImage before = image;
    // Thirty-three digits exceed the 32-byte field. The store is refused and the image is not
    // changed.
    EXPECT_EQ(StoreMessageCentre(image, std::string(33, '1')), CentreOutcome::TooLong);
    EXPECT_EQ(image, before);
}

// Queued copies the worker's queue while its lock is held, so tests compare a snapshot. The
// constructor sets dmWork to DM_STATUS before any test runs.
class UsimFileRequestTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    modemtest::WorkerFixture f;

    UsimFileRequestTest() { f.state.dmWork.store(DM_STATUS); }
    std::vector<uint16_t> Queued() {
        return f.worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
};

TEST_F(UsimFileRequestTest, EachFileIsReadAtTheHead) {
    const std::pair<UsimFile, uint16_t> cases[] = {
        {UsimFile::PlmnAct, DM_GET_EFPLMNWACT}, {UsimFile::Smsp, DM_GET_EFSMSP},
        {UsimFile::ServiceTable, DM_GET_EFUST}, {UsimFile::EnabledServices, DM_GET_EFEST},
        {UsimFile::Fplmn, DM_GET_EFFPLMN},
    };
    // A DM_GET_TIME command queued first at the tail shows that each read command is put ahead of
    // work already waiting. The queue is cleared between cases so each starts from the same state.
    for (const auto& [file, command] : cases) {
        f.worker.Queue(DM_GET_TIME, QueueEnd::Tail);
        RequestUsimFile(f.worker, file);
        EXPECT_EQ(Queued(), (std::vector<uint16_t>{command, DM_GET_TIME}));
        f.worker.Queue().Locked([](std::deque<uint16_t>& items) { items.clear(); });
    }
}

// A write puts its set command at the head and its matching read at the tail, behind the waiting
// DM_GET_TIME. A preferred-network write ignores the text it is given and leaves the stored
// message-centre record zeroed. A message-centre write stores the typed number into the shared
// record.
TEST_F(UsimFileRequestTest, SetEfWritesAtTheHeadAndReadsBackAtTheTail) {
    f.worker.Queue(DM_GET_TIME, QueueEnd::Tail);
    EXPECT_EQ(WriteUsimFile(f.worker, UsimFile::PlmnAct, "ignored"), WriteOutcome::Queued);
    EXPECT_EQ(Queued(), (std::vector<uint16_t>{DM_SET_EFPLMNWACT, DM_GET_TIME, DM_GET_EFPLMNWACT}));
    EXPECT_EQ(f.state.Records().smsp, SmspImage{});

    f.worker.Queue().Locked([](std::deque<uint16_t>& items) { items.clear(); });
    f.worker.Queue(DM_GET_TIME, QueueEnd::Tail);
    EXPECT_EQ(WriteUsimFile(f.worker, UsimFile::Smsp, "+8210"), WriteOutcome::Queued);
    EXPECT_EQ(Queued(), (std::vector<uint16_t>{DM_SET_EFSMSP, DM_GET_TIME, DM_GET_EFSMSP}));
    EXPECT_EQ(MessageCentreText(f.state.Records().smsp), "+8210");
}

// Files that are only read, and a centre longer than 32 digits, return their outcome before
// anything is queued or stored.
TEST_F(UsimFileRequestTest, SetEfOfAReadOnlyFileOrAnOverlongCentreSendsNothing) {
    for (UsimFile file : {UsimFile::ServiceTable, UsimFile::EnabledServices, UsimFile::Fplmn})
        EXPECT_EQ(WriteUsimFile(f.worker, file, "+8210"), WriteOutcome::NotWritable);
    EXPECT_EQ(WriteUsimFile(f.worker, UsimFile::Smsp, std::string(33, '1')),
              WriteOutcome::CentreTooLong);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(f.state.Records().smsp, SmspImage{});
}

// Codes 7 to 13 each name one file and whether it was read or written. Codes just outside that
// range, and negative codes, give no result.
TEST(UsimFileResultTest, ResultCodesNameTheFileAndTheDirection) {
    struct Case {
        int64_t code;
        std::optional<UsimFile> file;
        bool written;
    } cases[] = {
        {7, UsimFile::PlmnAct, false},       {8, UsimFile::PlmnAct, true},
        {9, UsimFile::Smsp, false},          {10, UsimFile::Smsp, true},
        {11, UsimFile::ServiceTable, false}, {12, UsimFile::EnabledServices, false},
        {13, UsimFile::Fplmn, false},        {5, std::nullopt, false},
        {14, std::nullopt, false},           {-1, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto result = UsimFileResultOf(c.code);
        ASSERT_EQ(result.has_value(), c.file.has_value()) << c.code;
        if (!result) continue;
        EXPECT_EQ(result->file, *c.file) << c.code;
        EXPECT_EQ(result->written, c.written) << c.code;
    }
}

}  // namespace
