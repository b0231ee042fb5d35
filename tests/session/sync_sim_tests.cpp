// The message and phone-book synchronisation against the simulated modem,
// with the worker running in real time: what reaches the table, what is
// left on the modem and the card, and what the user is told.
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "message_control_commands.h"
#include "messaging/sms_store.h"
#include "messaging/text_codec.h"
#include "modem/integration/worker_sim_fixture.h"
#include "phonebook/contact_store.h"
#include "session/contact_save.h"
#include "session/message_sync.h"
#include "session/phonebook_sync.h"

namespace integ {
namespace {

using messaging::SmsRow;

std::string MakeDatabase(const std::filesystem::path& folder) {
    const std::string path = (folder / "HSDPA.mdb").string();
    std::ifstream schemaFile(ZANTO_SCHEMA_FILE);
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

const messaging::TextCodec& Codec() {
    static const messaging::TextCodec codec;
    return codec;
}

class SyncSimTest : public WorkerSimTest {
  protected:
    // The simulator with `settings` and what the control `lines` put in its
    // stores, then the worker through its start-up.
    void Start(const std::vector<std::string>& lines,
               const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        StartSimulator("ready", settings);
        for (const std::string& line : lines) Control(line);
        ASSERT_TRUE(worker_.UserDmRestart());
        ASSERT_TRUE(WaitForPolling(0, 1));
    }
    // A control command of the simulator; its output.
    std::string Control(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        auto fn = words[0] == "pb" ? zsim::PhoneBookControl : zsim::SmsControl;
        const zsim::ControlReply reply = fn(simulator_.State(), words, line);
        EXPECT_TRUE(reply.ok) << line << ": " << reply.error;
        return reply.output;
    }
    std::vector<SmsRow> Rows(messaging::BoxKind box) { return messages_.Store().ListBox(box); }

    std::string databasePath_ = MakeDatabase(root_.Path());
    session::MessageSync messages_{worker_, boxes_, databasePath_, Codec()};
    session::PhoneBookSync contacts_{worker_, boxes_, databasePath_};
};

TEST_F(SyncSimTest, UsimMirrorIsBuiltOncePerPlug) {
    Start({"sms receive usim 01011112222 gsm Hello {1}", "sms receive usim 01033334444 ucs2 안녕"});
    messages_.GetSimDataToDB();
    std::vector<SmsRow> rows = Rows(messaging::BoxKind::Usim);
    ASSERT_EQ(rows.size(), 2u);
    std::map<int, SmsRow> bySlot;
    for (const SmsRow& r : rows) bySlot[r.slot] = r;
    EXPECT_EQ(bySlot[0].message, "Hello {1}");
    EXPECT_EQ(bySlot[0].number, "01011112222");
    EXPECT_EQ(bySlot[1].message, "\xBE\xC8\xB3\xE7");
    EXPECT_EQ(bySlot[1].encoding, 16);
    EXPECT_EQ(bySlot[1].infoFlag, messaging::kInfoRead);
    EXPECT_EQ(bySlot[1].tag, messaging::kTagUnread);

    const uint64_t lists = CountOf(0xD0, 4);
    messages_.GetSimDataToDB();
    EXPECT_EQ(CountOf(0xD0, 4), lists);
    EXPECT_EQ(Rows(messaging::BoxKind::Usim).size(), 2u);

    // The modem back on the bus: the mirror is dropped and built again,
    // not doubled.
    messages_.Store().DeleteUsimRows();
    state_.usimMessagesMirrored.store(false);
    messages_.GetSimDataToDB();
    EXPECT_EQ(CountOf(0xD0, 4), lists + 1);
    EXPECT_EQ(Rows(messaging::BoxKind::Usim).size(), 2u);
}

TEST_F(SyncSimTest, ModemMemoryMovesIntoTheTableAndUnreadableMessagesStay) {
    Start({"sms receive modem 0101 gsm one", "sms receive modem 0102 gsm two",
           "sms receive modem 0103 ucs2 셋"},
          {{"sms.unreadable_slot", "1"}});
    ASSERT_TRUE(WaitFor([&] { return messages_.NewMessageCount() == 3; }));

    const session::MemoryMove move = messages_.GetMemDataToDB();
    EXPECT_EQ(move.moved, 2);
    EXPECT_EQ(move.keptOnModem, 1);
    // Deleted one by one, never the whole store.
    EXPECT_EQ(CountOf(0xD0, 3), 0u);
    EXPECT_EQ(CountOf(0xD0, 2), 2u);
    const std::string left = Control("sms list modem");
    EXPECT_EQ(left.substr(0, 2), "1 ");
    EXPECT_EQ(std::count(left.begin(), left.end(), '\n'), 1);
    std::vector<SmsRow> moved =
        messages_.Store().RowsWithInfo(messaging::kStorageModem, messaging::kInfoReadAndDeleted);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].newFlag, 1);

    // The damaged message mended: the next move takes it, without doubling
    // what came before.
    std::string error;
    ASSERT_TRUE(modem_.Set("sms.unreadable_slot", "-1", error));
    const session::MemoryMove second = messages_.GetMemDataToDB();
    EXPECT_EQ(second.moved, 1);
    EXPECT_EQ(Control("sms list modem"), "");
    EXPECT_EQ(messages_.Store()
                  .RowsWithInfo(messaging::kStorageModem, messaging::kInfoReadAndDeleted)
                  .size(),
              3u);
    EXPECT_TRUE(
        messages_.Store().RowsWithInfo(messaging::kStorageModem, messaging::kInfoListed).empty());

    // An empty memory: the list is empty and nothing changes.
    EXPECT_EQ(messages_.GetMemDataToDB().listResult, modem::SUB_EMPTY);
}

TEST_F(SyncSimTest, CopiesToAFullUsimAreRefused) {
    Start({"sms receive usim 0101 gsm a", "sms receive usim 0102 gsm b"},
          {{"sms.usim_slots", "3"}});
    messages_.GetSimDataToDB();
    SmsRow pc;
    pc.storageType = messaging::kStorageModem;
    pc.tag = messaging::kTagRead;
    pc.infoFlag = messaging::kInfoRead;
    pc.encoding = 9;
    pc.number = "0105";
    pc.message = "copy me";
    const int64_t index = messages_.Store().AddRow(pc);

    EXPECT_EQ(messages_.CopyToUsim(index), session::CopyToUsimResult::Copied);
    EXPECT_NE(Control("sms list usim").find("2 tag=1 encoding=9 number=0105 data=636F7079206D65"),
              std::string::npos);
    EXPECT_EQ(Rows(messaging::BoxKind::Usim).size(), 3u);

    const uint64_t writes = CountOf(0xD0, 1);
    EXPECT_EQ(messages_.CopyToUsim(index), session::CopyToUsimResult::UsimFull);
    EXPECT_EQ(CountOf(0xD0, 1), writes);
    ASSERT_FALSE(boxes_.Shown().empty());
    EXPECT_EQ(boxes_.Shown().back().text, "USIM이 가득찼습니다.");

    // Back to the computer: a row of its own in the received box.
    const int64_t usimRow = Rows(messaging::BoxKind::Usim).front().index;
    EXPECT_NE(messages_.CopyToPc(usimRow), 0);
}

TEST_F(SyncSimTest, MarkReadAndDeleteReachTheCard) {
    Start({"sms receive usim 0101 gsm first", "sms receive usim 0102 gsm second"});
    messages_.GetSimDataToDB();
    std::map<int, int64_t> indexOfSlot;
    for (const SmsRow& r : Rows(messaging::BoxKind::Usim)) indexOfSlot[r.slot] = r.index;

    EXPECT_TRUE(messages_.MarkRead(indexOfSlot[0]));
    EXPECT_NE(Control("sms list usim").find("0 tag=1"), std::string::npos);
    EXPECT_FALSE(messages_.MarkRead(indexOfSlot[0]));  // already read

    // Unread: the user is asked, and No keeps row and slot.
    boxes_.answer = platform::MessageAnswer::No;
    EXPECT_EQ(messages_.DeleteMessage(indexOfSlot[1]), session::DeleteResult::Declined);
    EXPECT_NE(Control("sms list usim").find("1 tag=2"), std::string::npos);
    boxes_.answer = platform::MessageAnswer::Yes;
    EXPECT_EQ(messages_.DeleteMessage(indexOfSlot[1]), session::DeleteResult::Deleted);
    EXPECT_EQ(messages_.DeleteMessage(indexOfSlot[0]), session::DeleteResult::Deleted);
    EXPECT_EQ(Control("sms list usim"), "");
    EXPECT_EQ(messages_.DeleteMessage(indexOfSlot[0]), session::DeleteResult::Missing);
}

TEST_F(SyncSimTest, UsimPhoneBookIsReadOnceAndGroupOneFollowsTheCard) {
    Start({"pb add usim 1 01011112222 Lee", "pb add usim 2 +821033334444 Park",
           "pb add usim 5 0105 hex:B1E8"});
    EXPECT_EQ(contacts_.ReadUsimPhoneBook(), session::PhoneBookRead::Read);
    std::vector<phonebook::Contact> group = *contacts_.Store().ListGroup(phonebook::kUsimGroup);
    ASSERT_EQ(group.size(), 3u);
    std::map<int, phonebook::Contact> bySlot;
    for (const auto& c : group) bySlot[c.slot] = c;
    EXPECT_EQ(bySlot[2].number, "+821033334444");
    EXPECT_EQ(bySlot[5].name, "\xB1\xE8");
    EXPECT_EQ(contacts_.ReadUsimPhoneBook(), session::PhoneBookRead::AlreadyRead);
    EXPECT_EQ(CountOf(0xD1, 0), 1u);

    // Added to group 1: the lowest free slot, 3.
    int64_t kim = 0;
    ASSERT_EQ(contacts_.AddContact({"Kim's", "0107", phonebook::kUsimGroup}, &kim),
              session::ContactResult::Done);
    EXPECT_EQ(contacts_.Store().GetContact(kim)->slot, 3);
    EXPECT_NE(Control("pb list usim").find("3 type=161 number=0107"), std::string::npos);

    // Moved out, the slot goes; moved back, the lowest free slot again.
    ASSERT_EQ(contacts_.ModifyContact(kim, {"Kim's", "0107", phonebook::kNoGroup}),
              session::ContactResult::Done);
    EXPECT_EQ(Control("pb list usim").find("3 type"), std::string::npos);
    ASSERT_EQ(contacts_.ModifyContact(kim, {"Kim's", "+8207", phonebook::kUsimGroup}),
              session::ContactResult::Done);
    EXPECT_NE(Control("pb list usim").find("3 type=145 number=+8207"), std::string::npos);

    // A group-1 contact that stays keeps its slot, even the highest.
    const int64_t atFive = bySlot[5].index;
    ASSERT_EQ(contacts_.ModifyContact(atFive, {"Choi", "0105", phonebook::kUsimGroup}),
              session::ContactResult::Done);
    EXPECT_EQ(contacts_.Store().GetContact(atFive)->slot, 5);

    ASSERT_EQ(contacts_.DeleteContact(kim), session::ContactResult::Done);
    EXPECT_EQ(Control("pb list usim").find("3 type"), std::string::npos);
    EXPECT_FALSE(contacts_.Store().GetContact(kim));
}

TEST_F(SyncSimTest, AUsimWriteTheCardRefusesAddsNoRow) {
    Start({}, {{"pb.usim_slots", "2"}, {"pb.max_name_length", "4"}});
    ASSERT_EQ(contacts_.ReadUsimPhoneBook(), session::PhoneBookRead::Read);
    // The card takes names of four characters at most.
    EXPECT_EQ(contacts_.AddContact({"Longer", "0101", phonebook::kUsimGroup}),
              session::ContactResult::UsimWriteFailed);
    EXPECT_TRUE(contacts_.Store().ListGroup(phonebook::kUsimGroup)->empty());
    EXPECT_EQ(boxes_.Shown().back().text, session::kUsimWriteFailedText);

    EXPECT_EQ(contacts_.AddContact({"A", "01", phonebook::kUsimGroup}),
              session::ContactResult::Done);
    EXPECT_EQ(contacts_.AddContact({"B", "02", phonebook::kUsimGroup}),
              session::ContactResult::Done);
    EXPECT_EQ(contacts_.AddContact({"C", "03", phonebook::kUsimGroup}),
              session::ContactResult::UsimFull);
    EXPECT_EQ(boxes_.Shown().back().text, session::kUsimBookFullText);
}

// The contact dialog's save: each refusal in its order, with its text, and
// nothing written to the table or the card for a refused one.
TEST_F(SyncSimTest, ContactSaveRefusesInOrderAndWritesOnlyWhatPasses) {
    Start({"pb add usim 1 01011112222 Lee"}, {{"pb.usim_slots", "2"}});
    ASSERT_EQ(contacts_.ReadUsimPhoneBook(), session::PhoneBookRead::Read);
    using session::SaveMode;
    using session::SaveOutcome;
    const std::string usim = "USIM";
    const std::string plain = "\xC0\xCF\xB9\xDD";  // the group "일반" in code page 949
    const struct {
        session::ContactForm form;
        SaveOutcome outcome;
        std::string text;
    } cases[] = {
        {{"", "Kim", "010"}, SaveOutcome::NoGroup, "그룹이 선택되지 않았습니다. 선택하여 주십시요"},
        {{"", "", ""}, SaveOutcome::NoGroup, "그룹이 선택되지 않았습니다. 선택하여 주십시요"},
        {{plain, "", "010"}, SaveOutcome::EmptyField, "이름 또는 전화번호가 비어있습니다."},
        {{plain, "Kim", ""}, SaveOutcome::EmptyField, "이름 또는 전화번호가 비어있습니다."},
        {{"Nobody", "Kim", "010"}, SaveOutcome::GroupNotFound, "찾는 항목이 없습니다."},
        {{plain, "Kim", "010-1"}, SaveOutcome::BadCharacter, "전화번호는 +와 숫자만 가능합니다."},
        {{plain, "Kim", "0+10"},
         SaveOutcome::PlusInMiddle,
         "전화번호 중간에 +를 입력 하지 못합니다."},
        {{plain, "Kim", "01+0"},
         SaveOutcome::PlusInMiddle,
         "전화번호 중간에 +를 입력 하지 못합니다."},
        {{plain, "Kim", "01011112222"},
         SaveOutcome::NumberExists,
         "전화번호가 이미 있습니다.\n다른 전화번호를 입력하여 주십시요."},
        {{plain, "Lee", "0109"},
         SaveOutcome::NameExists,
         "이름이 이미 존재합니다.\n다른 이름을 기록하여 주십시요."},
    };
    for (const auto& c : cases) {
        const session::SaveResult result = SaveContact(contacts_, c.form, SaveMode::Add);
        EXPECT_EQ(result.outcome, c.outcome) << c.form.name << " " << c.form.number;
        EXPECT_EQ(result.text, c.text) << c.form.name << " " << c.form.number;
    }
    EXPECT_EQ(contacts_.Store().ListAll()->size(), 1u);

    // A leading plus is taken; a new USIM contact takes the free slot 2.
    session::SaveResult saved = SaveContact(contacts_, {usim, "Kim", "+8210"}, SaveMode::Add);
    EXPECT_EQ(saved.outcome, SaveOutcome::Saved);
    EXPECT_EQ(saved.text, "정상적으로 저장 되었습니다.");
    EXPECT_NE(Control("pb list usim").find("2 type=145 number=+8210"), std::string::npos);

    // The card is full now: the sync tells it, the dialog adds nothing.
    const size_t boxesBefore = boxes_.Shown().size();
    saved = SaveContact(contacts_, {usim, "Park", "0103"}, SaveMode::Add);
    EXPECT_EQ(saved.outcome, SaveOutcome::UsimFull);
    EXPECT_EQ(saved.text, "");
    ASSERT_EQ(boxes_.Shown().size(), boxesBefore + 1);
    EXPECT_EQ(boxes_.Shown().back().text, session::kUsimBookFullText);

    // A change keeps its own name and number without the duplicate checks
    // and moves the contact off the card.
    int64_t lee = 0;
    const phonebook::ContactList onCard = contacts_.Store().ListGroup(phonebook::kUsimGroup);
    ASSERT_TRUE(onCard);
    for (const phonebook::Contact& c : *onCard)
        if (c.name == "Lee") lee = c.index;
    ASSERT_NE(lee, 0);
    saved = SaveContact(contacts_, {plain, "Lee", "01011112222"}, SaveMode::Change, lee);
    EXPECT_EQ(saved.outcome, SaveOutcome::Saved);
    EXPECT_EQ(contacts_.Store().GetContact(lee)->group, phonebook::kNoGroup);
    EXPECT_EQ(Control("pb list usim").find("1 type"), std::string::npos);
}

}  // namespace
}  // namespace integ
