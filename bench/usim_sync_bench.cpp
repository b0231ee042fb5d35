// A full USIM synchronisation (the message box mirrored, the phone book
// read) against the in-process modem simulator, with the worker running as
// in the program, set beside the time its frames would take on a
// 115200-baud line. Each command goes through SubDmFunction, which pauses
// the worker and waits for its pacing, so the ratio shows what the hand-over
// costs on top of the wire.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/frame_codec.h"
#include "message_control_commands.h"
#include "messaging/text_codec.h"
#include "modem/comm_port_link.h"
#include "modem/command_worker.h"
#include "modem/main_view.h"
#include "modem_simulator.h"
#include "platform/message_box.h"
#include "quiet_view.h"
#include "scenario_presets.h"
#include "scratch_root.h"
#include "session/message_sync.h"
#include "session/phonebook_sync.h"
#include "store/database.h"

namespace {

// 8N1 framing sends 10 bits per byte: a start bit, 8 data bits and a stop bit.
constexpr double kLineBitsPerSecond = 115200.0;
constexpr double kBitsPerByte = 10.0;
// The simulator is seeded with these counts, and the database must hold exactly these counts after
// the sync.
constexpr int kMessages = 10;
constexpr int kEntries = 23;

using bench::QuietBoxes;
using bench::QuietView;

// Frame bytes of a packet of `length` bytes (zero bytes: no escapes).
double FrameBytes(size_t length) {
    std::vector<uint8_t> packet(length, 0);
    std::vector<uint8_t> frame(zlink::kFrameBufferSize);
    return static_cast<double>(
        zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size()));
}

// The wire bytes of the synchronisation: the list and one read per message,
// the phone-book information and its chunks.
double LineSeconds() {
    // With 10 messages: a 7-byte list request and an 89-byte reply (9 + 8 * 10), then 10 pairs of
    // 11-byte requests and 352-byte replies.
    double bytes = FrameBytes(7) + FrameBytes(9 + 8 * kMessages);
    bytes += kMessages * (FrameBytes(11) + FrameBytes(5 + 347));
    bytes += FrameBytes(6) + FrameBytes(11);
    // Phone-book chunks hold up to 10 entries; with 23 entries, left takes the values 23, 13 and
    // 3, which gives replies of 5 + 1050, 5 + 1050 and 5 + 315 bytes.
    for (int left = kEntries; left > 0; left -= 10)
        bytes += FrameBytes(6) + FrameBytes(5 + 105 * static_cast<size_t>(std::min(left, 10)));
    // Wire time for the counted bytes: bytes * 10 / 115200 seconds.
    return bytes * kBitsPerByte / kLineBitsPerSecond;
}

// Creates the schema only, with no rows, so each message and contact counted afterwards comes from
// the sync.
std::string MakeDatabase(const std::filesystem::path& folder) {
    const std::string path = (folder / "HSDPA.mdb").string();
    std::ifstream schema(ZANTO_SCHEMA_FILE);
    std::stringstream sql;
    sql << schema.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The first word picks the handler: "pb" goes to phone-book control, and any other word goes to
// SMS control. Both the split words and the whole line are passed on.
void Control(zsim::ModemSimulator& simulator, const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    auto fn = words[0] == "pb" ? zsim::PhoneBookControl : zsim::SmsControl;
    fn(simulator.State(), words, line);
}

void BM_FullUsimSync(benchmark::State& state) {
    ScratchRoot root;
    zsim::ModemSimulator simulator(*zsim::ProductModelFor(zsim::kDefaultProduct),
                                   zsim::ControlChannel::Disabled);
    // The preset is applied first, so the messages and entries added below are not replaced.
    simulator.State().Replace(*zsim::ScenarioPreset("ready"));
    // Numbers run 01012340 to 01012349; each text ends in its index.
    for (int i = 0; i < kMessages; ++i)
        Control(simulator, "sms receive usim 0101234" + std::to_string(i) +
                               " gsm The quick brown fox jumps over the lazy dog " +
                               std::to_string(i));
    for (int i = 1; i <= kEntries; ++i)
        Control(simulator, "pb add usim " + std::to_string(i) + " 0109876" + std::to_string(i) +
                               " Name" + std::to_string(i));
    std::string error;
    // Started only after seeding, so the modem already holds every message and entry at its first
    // request.
    if (root.Path().empty() || !simulator.Start(root.Root(), error)) {
        state.SkipWithError(("the simulator did not start: " + error).c_str());
        return;
    }
    const std::string database = MakeDatabase(root.Path());
    const messaging::TextCodec codec;
    modem::ModemState modemState;
    QuietView view;
    QuietBoxes boxes;
    modem::CommPortLink link;
    // Threaded, so the worker polls on its own thread, as in the program, while the syncs below
    // hand their commands to it.
    modem::CommandWorker worker(
        {modemState, view, link, modem::SystemClock(), boxes, nullptr, modem::Threading::Threaded});
    if (!worker.UserDmRestart()) {
        state.SkipWithError("the worker did not start");
        return;
    }
    // Waits up to 60 s, checking every 20 ms, for the worker to reach the status poll. On a
    // timeout the worker is stopped and joined before skipping.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (modemState.dmWork.load() != modem::DM_STATUS) {
        if (std::chrono::steady_clock::now() > deadline) {
            worker.StopDmWorker();
            worker.JoinWorker();
            state.SkipWithError("the worker did not reach the status poll");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    session::MessageSync messages(worker, boxes, database, codec);
    session::PhoneBookSync contacts(worker, boxes, database);
    double seconds = 0;
    for (auto _ : state) {
        // Cleared before the timed sync, so the sync starts with these flags reset.
        modemState.usimMessagesMirrored.store(false);
        modemState.modemInitFlags.store(0);
        const auto start = std::chrono::steady_clock::now();
        // Messages are mirrored first, then the phone book is read; the measured time covers both
        // in sequence.
        messages.GetSimDataToDB();
        contacts.ReadUsimPhoneBook();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    // Checked after the loop; a short count turns the run into an error and reports no figures.
    const bool whole = messages.Store().CountUsimRows() == kMessages &&
                       contacts.Store().CountUsimContacts() == kEntries;
    worker.StopDmWorker();
    worker.JoinWorker();
    // Closed after the worker has been joined and before the simulator stops.
    store::Connection::CloseForThread();
    simulator.Stop();
    if (!whole) {
        state.SkipWithError("the synchronisation did not bring every message and entry");
        return;
    }
    const double line = LineSeconds();
    state.counters["sync_ms"] = seconds * 1e3;
    state.counters["line_time_ms"] = line * 1e3;
    state.counters["per_line_time"] = seconds / line;
    // Commands: 1 list, 10 message reads, 1 phone-book information request and (23 + 9) / 10 = 3
    // chunk reads, 15 in all.
    state.counters["ms_per_command"] = seconds * 1e3 / (1 + kMessages + 1 + (kEntries + 9) / 10);
}

// One iteration, so the counters report that single sync's time.
BENCHMARK(BM_FullUsimSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
