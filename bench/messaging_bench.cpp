// Codec throughput (bytes per second) and the cost per row of listing a
// message box and searching contacts at 100, 1,000 and 10,000 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "messaging/gsm_alphabet.h"
#include "messaging/sms_store.h"
#include "messaging/text_codec.h"
#include "phonebook/contact_store.h"
#include "store/database.h"

namespace {

// Built on first use and shared by the UCS-2 benchmarks, so constructing the codec stays out of
// every timed loop.
const messaging::TextCodec& Codec() {
    static const messaging::TextCodec codec;
    return codec;
}

// Gives 160 printable characters: 0x20 plus (i * 7) mod 0x5F stays within 0x20..0x7E; for example,
// i = 1 gives 0x27, and i = 14 gives 98 mod 95 = 3, so 0x23.
std::string GsmText() {
    std::string text;
    for (int i = 0; i < 160; ++i) text.push_back(static_cast<char>(0x20 + (i * 7) % 0x5F));
    return text;
}

void BM_EncodeGsm(benchmark::State& state) {
    const std::string text = GsmText();
    for (auto _ : state) {
        // A fresh output string each pass, so the timing includes growing its buffer from empty.
        std::string out;
        benchmark::DoNotOptimize(messaging::EncodeGsm(text, out));
    }
    // Throughput is counted in input characters, not in encoded bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EncodeGsm);

void BM_DecodeGsm(benchmark::State& state) {
    std::string gsm;
    // Encoded once outside the loop, so only decoding is timed; the throughput below counts these
    // encoded bytes.
    messaging::EncodeGsm(GsmText(), gsm);
    for (auto _ : state) {
        std::string out;
        benchmark::DoNotOptimize(messaging::DecodeGsm(gsm, out));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gsm.size()));
}
BENCHMARK(BM_DecodeGsm);

void BM_DecodeUcs2(benchmark::State& state) {
    std::string ucs2;
    // 70 repetitions of one two-byte unit, 140 bytes of input.
    for (int i = 0; i < 70; ++i) ucs2 += std::string("\xC5\x48", 2);
    for (auto _ : state) {
        std::string out;
        Codec().DecodeUcs2(ucs2, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ucs2.size()));
}
BENCHMARK(BM_DecodeUcs2);

void BM_EncodeUcs2(benchmark::State& state) {
    std::string text;
    // 70 repetitions of a two-byte sequence; the throughput counts these input bytes.
    for (int i = 0; i < 70; ++i) text += "\xBE\xC8";
    for (auto _ : state) benchmark::DoNotOptimize(Codec().EncodeUcs2(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EncodeUcs2);

// A database of `rows` messages and as many contacts.
class Scratch {
  public:
    // Builds the file directly through sqlite: the schema file first, then two recursive CTEs,
    // each counting i from 1 to rows. Each message row gets storagetype 3, a tag_type alternating
    // between 2 (odd i) and 1 (even i), and a 255-byte zero blob. Each contact gets 'name' || i
    // and '010' || i. The result codes of open and exec are not checked.
    explicit Scratch(int rows) {
        char pattern[] = "/tmp/zanto-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = (folder_ / "HSDPA.mdb").string();
        std::ifstream schema(ZANTO_SCHEMA_FILE);
        std::stringstream sql;
        sql << schema.rdbuf();
        sql << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " << rows
            << ") INSERT INTO quillon_sms (\"index\", storagetype, idxstorage, tag_type, time, "
               "cb_number, message) SELECT i, 3, i, 1 + i % 2, i, '010' || i, zeroblob(255) "
               "FROM n;"
            << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " << rows
            << ") INSERT INTO quillon_pbook (\"index\", storagetype, idxstorage, name, "
               "phone_number, pbgroup) SELECT i, 3, 0, 'name' || i, '010' || i, 0 FROM n;";
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Closes this thread's store connection, then deletes the folder with the database in it.
    ~Scratch() {
        store::Connection::CloseForThread();
        std::filesystem::remove_all(folder_);
    }
    const std::string& Path() const { return path_; }

  private:
    std::filesystem::path folder_;
    std::string path_;
};

// Half the rows carry each tag_type, but items are counted as every row in the table, not only the
// rows the box returns.
void BM_ListReceivedBox(benchmark::State& state) {
    Scratch scratch(static_cast<int>(state.range(0)));
    messaging::CDaoSmsDb sms(scratch.Path());
    for (auto _ : state) benchmark::DoNotOptimize(sms.ListBox(messaging::BoxKind::Received));
    state.SetItemsProcessed(state.iterations() * state.range(0));  // rows per second
}
BENCHMARK(BM_ListReceivedBox)->Arg(100)->Arg(1000)->Arg(10000);

// With "99" searched in both fields, matches grow with the table: at 100 rows, only i = 99 matches
// (name99, 01099); at 1,000 rows, every i containing "99" matches.
void BM_SearchContacts(benchmark::State& state) {
    Scratch scratch(static_cast<int>(state.range(0)));
    phonebook::ContactStore contacts(scratch.Path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(contacts.Search(phonebook::SearchField::Both, "99"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchContacts)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
