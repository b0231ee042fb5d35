// A synchronisation killed with SIGKILL while it writes the USIM mirror
// leaves a file that opens whole: every row is either listed only or
// complete, and the store takes new rows at once. A program of its own, so
// that the fork happens before any thread exists.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "message_control_commands.h"
#include "messaging/sms_store.h"
#include "messaging/text_codec.h"
#include "modem/comm_port_link.h"
#include "modem/command_worker.h"
#include "modem/modem_fakes.h"
#include "session/message_sync.h"
#include "store/database.h"
#include "support/recording_message_boxes.h"
#include "support/simulated_modem.h"
#include "support/temp_machine_root.h"

namespace {

constexpr int kMessages = 30;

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

long long Scalar(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    long long value = -1;
    if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// The child: a simulated modem with a full USIM box, a worker, and the
// mirror built again and again. Tells the parent its machine root, then a
// byte after the first whole mirror; never returns.
[[noreturn]] void SyncForever(const std::string& database, int toParent) {
    testsupport::SimulatedModem modem;
    std::string error;
    if (!modem.UsePreset("ready", error)) _exit(2);
    for (int i = 0; i < kMessages; ++i) {
        const std::string line =
            "sms receive usim 0101" + std::to_string(i) + " ucs2 안녕 " + std::to_string(i);
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        zsim::SmsControl(modem.Simulator().State(), words, line);
    }
    if (!modem.Start(error)) _exit(3);
    const std::string root = modem.Root().Path().string() + "\n";
    (void)!write(toParent, root.data(), root.size());

    modem::ModemState state;
    modemtest::FakeView view;
    modem::CommPortLink link;
    testsupport::RecordingMessageBoxes boxes;
    modem::CommandWorker worker(
        {state, view, link, modem::SystemClock(), boxes, nullptr, modem::Threading::Threaded});
    if (!worker.UserDmRestart()) _exit(4);
    while (state.dmWork.load() != modem::DM_STATUS) usleep(20000);
    const messaging::TextCodec codec;
    session::MessageSync sync(worker, boxes, database, codec);
    for (bool first = true;; first = false) {
        state.usimMessagesMirrored.store(false);
        sync.GetSimDataToDB();
        if (first) (void)!write(toParent, "x", 1);
    }
}

TEST(SyncCrash, AStoreKilledInTheMiddleOfASynchronisationReopensWhole) {
    testsupport::TempMachineRoot root;
    const std::string database = MakeDatabase(root.Path());
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        SyncForever(database, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string said;
    char byte = 0;
    // The child's root, then the byte of the first whole mirror: from then on
    // it is always somewhere in a synchronisation.
    while (read(pipeEnds[0], &byte, 1) == 1) {
        said += byte;
        if (byte == 'x') break;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    const std::string childRoot = said.substr(0, said.find('\n'));
    if (!childRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(childRoot, ec);
    }
    ASSERT_EQ(said.back(), 'x') << "the child did not finish a first mirror: " << said;

    EXPECT_EQ(Scalar(database,
                     "SELECT COUNT(*) FROM pragma_integrity_check WHERE "
                     "integrity_check = 'ok'"),
              1);
    // No half row: each is listed only, or read with its number and text.
    EXPECT_EQ(Scalar(database,
                     "SELECT COUNT(*) FROM quillon_sms WHERE NOT (info_flag = 0 OR "
                     "(info_flag = 2 AND length(cb_number) > 0 AND encoding = 16))"),
              0);
    EXPECT_LE(Scalar(database, "SELECT COUNT(*) FROM quillon_sms"), kMessages);
    messaging::CDaoSmsDb store(database);
    messaging::SmsRow row;
    row.storageType = messaging::kStorageModem;
    row.message = "after";
    EXPECT_GT(store.AddRow(row), 0);
    store::Connection::CloseForThread();
}

}  // namespace
