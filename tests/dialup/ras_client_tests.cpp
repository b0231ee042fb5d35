/*
 * Tests RasClient, the dial-up entry helpers and DialErrorRecord against FakeDialService. Each
 * test builds a service, attaches a client and calls Init, then drives the client. Through the
 * service's readers it checks what reached the phonebook, the accounts and the connections.
 * Foreign connections and scripted dials let the tests cover lookups of connections other programs
 * made, status text while a dial is pending, and error recording from notifications. The
 * DialErrorRecord tests run without a service, one of them from eight threads at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "dialup/dial_error_record.h"
#include "dialup/dial_up_entry.h"
#include "dialup/fake_dial_service.h"
#include "dialup/ras_client.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"

namespace {

using dialup::DialUpAccount;
using dialup::RasClient;
using dialuptest::FakeDialService;

// In the order entry name, phone number, user name and password, as the tests read them back.
const DialUpAccount kAccount{"Ondrel NetWork", "*98#", "user", "secret"};

// A client without a service fails Init, reports no statistics and leaves the name argument
// unchanged when no modem is found.
TEST(RasClientTest, InitNeedsTheService) {
    RasClient none(nullptr);
    EXPECT_FALSE(none.Init());
    EXPECT_FALSE(none.StatisticsAvailable());
    std::string name = "kept";
    EXPECT_EQ(none.FindModemDevice(name), 0);
    EXPECT_EQ(name, "kept");

    FakeDialService service;
    RasClient client(&service);
    EXPECT_TRUE(client.Init());
    EXPECT_TRUE(client.StatisticsAvailable());
}

// Only the third and fourth devices count. The type compares without case ("MODEM" matches), the
// first device's upper-case name does not match, and the reported name is the first match.
TEST(RasClientTest, FindModemDeviceCountsMatchesAndNamesTheFirst) {
    FakeDialService service;
    service.SetDevices({{"modem", "VELMORA HSDPA Modem", "COM3"},
                        {"isdn", "Velmora HSDPA USB Modem", "COM4"},
                        {"MODEM", "Velmora Second Port", "COM5"},
                        {"modem", "Velmora HSDPA USB Modem", "COM6"}});
    RasClient client(&service);
    client.Init();
    std::string name;
    EXPECT_EQ(client.FindModemDevice(name), 2);
    EXPECT_EQ(name, "Velmora Second Port");
}

TEST(DialUpEntryTest, ANewEntryGetsTheModemTheNumberTheOptionsAndTheAccount) {
    FakeDialService service;
    RasClient client(&service);
    client.Init();
    std::string device, status = "shown";
    // On success the status text is left as it was, as the last check shows.
    ASSERT_TRUE(dialup::CreateDialUpEntry(&client, kAccount, device, status));
    EXPECT_EQ(device, "Velmora HSDPA USB Modem");
    const ras::PhonebookEntry entry = service.Entries().at("Ondrel NetWork");
    EXPECT_EQ(entry.deviceType, "modem");
    EXPECT_EQ(entry.deviceName, "Velmora HSDPA USB Modem");
    EXPECT_EQ(entry.phoneNumber, "*98#");
    EXPECT_EQ(entry.netProtocols, 4u);
    EXPECT_EQ(entry.framingProtocol, 1u);
    EXPECT_EQ(entry.options, 0x318u);
    const ras::DialParams account = service.Accounts().at("Ondrel NetWork");
    EXPECT_EQ(account.userName, "user");
    EXPECT_EQ(account.password, "secret");
    EXPECT_EQ(status, "shown");
}

TEST(DialUpEntryTest, AnExistingEntryKeepsItsFieldsAndGetsTheNewDeviceAndNumber) {
    FakeDialService service;
    ras::PhonebookEntry old;
    old.name = "Ondrel NetWork";
    old.deviceType = "modem";
    old.deviceName = "Velmora Old Port";
    old.phoneNumber = "*99#";
    old.netProtocols = 4;
    old.framingProtocol = 1;
    old.options = 0x1;  // the user's own option stays
    service.PutEntry(old);
    RasClient client(&service);
    client.Init();
    std::string device, status;
    ASSERT_TRUE(dialup::CreateDialUpEntry(&client, kAccount, device, status));
    const ras::PhonebookEntry entry = service.Entries().at("Ondrel NetWork");
    EXPECT_EQ(entry.deviceName, "Velmora HSDPA USB Modem");
    EXPECT_EQ(entry.phoneNumber, "*98#");
    // The helper ORs its bits into the stored options: 0x1 | 0x318 gives 0x319.
    EXPECT_EQ(entry.options, 0x319u);
}

TEST(DialUpEntryTest, WithoutTheModemOrAClientNothingIsMade) {
    FakeDialService service;
    service.SetDevices({{"modem", "Velmora", "COM4"}});  // seven characters: not the modem
    RasClient client(&service);
    client.Init();
    std::string device = "old", status = "shown";
    EXPECT_FALSE(dialup::CreateDialUpEntry(&client, kAccount, device, status));
    // On failure the device name is cleared and no entry is created.
    EXPECT_TRUE(device.empty());
    EXPECT_TRUE(service.Entries().empty());
    EXPECT_FALSE(dialup::CreateDialUpEntry(nullptr, kAccount, device, status));
    // Deleting fails when the entry does not exist, and when there is no client.
    EXPECT_FALSE(dialup::DeleteDialUpEntry(&client, kAccount.entryName));
    EXPECT_FALSE(dialup::DeleteDialUpEntry(nullptr, kAccount.entryName));
}

TEST(DialUpEntryTest, AnInvalidNameIsRefusedAndTheStatusTextCleared) {
    FakeDialService service;
    RasClient client(&service);
    client.Init();
    std::string device, status = "shown";
    // The '[' makes the service's ValidateEntryName refuse the name, so nothing is written and the
    // status is emptied.
    EXPECT_FALSE(dialup::CreateDialUpEntry(&client, {"[bad]", "*98#", "", ""}, device, status));
    EXPECT_TRUE(status.empty());
    EXPECT_TRUE(service.Entries().empty());
}

TEST(RasClientTest, SetEntryOptionNeedsTheEntryAndSwitchesOnlyItsBits) {
    FakeDialService service;
    RasClient client(&service);
    client.Init();
    // The client reports kCannotReadEntry here, although the service's GetEntry answers
    // kCannotFindEntry.
    EXPECT_EQ(client.SetEntryOption("missing", 0x318, dialup::OptionSwitch::On),
              ras::kCannotReadEntry);
    ras::PhonebookEntry entry;
    entry.name = "e";
    entry.options = 0x31F;
    service.PutEntry(entry);
    EXPECT_EQ(client.SetEntryOption("e", 0x318, dialup::OptionSwitch::Off), ras::kSuccess);
    // Off clears only the given bits: 0x31F & ~0x318 leaves 0x7.
    EXPECT_EQ(service.Entries().at("e").options, 0x7u);
}

TEST(DialErrorRecordTest, TheFirstErrorStaysUntilCleared) {
    dialup::DialErrorRecord record;
    record.Record(0, 5);  // no error: nothing kept
    EXPECT_EQ(record.Get().error, 0u);
    // The first non-zero error is kept with its extended code 0, and the later 678/9 is ignored.
    record.Record(691, 0);
    record.Record(678, 9);
    EXPECT_EQ(record.Get().error, 691u);
    EXPECT_EQ(record.Get().extendedError, 0u);
    record.Clear();
    record.Record(678, 9);
    EXPECT_EQ(record.Get().error, 678u);
    EXPECT_EQ(record.Get().extendedError, 9u);
}

// Each thread records pairs (600 + i, i). Whichever call wins, error and extended code must come
// from that same call, so error equals 600 + extendedError.
TEST(DialErrorRecordTest, OfManyThreadsOneErrorIsKeptWhole) {
    dialup::DialErrorRecord record;
    std::vector<std::thread> threads;
    for (uint32_t i = 1; i <= 8; ++i)
        threads.emplace_back([&record, i] {
            for (int n = 0; n < 1000; ++n) record.Record(600 + i, i);
        });
    for (auto& t : threads) t.join();
    const dialup::DialError kept = record.Get();
    EXPECT_EQ(kept.error, 600 + kept.extendedError);
}

TEST(RasClientTest, DialRecordsTheFirstErrorOfItsNotifications) {
    FakeDialService service;
    // Two steps carry errors. Only the first, 691, should survive in the record.
    service.ScriptDial(
        {{ras::kOpenPort}, {ras::kAuthenticate, 691, 0}, {ras::kAuthenticate, 718, 3}});
    RasClient client(&service);
    client.Init();
    std::string device, status;
    ASSERT_TRUE(dialup::CreateDialUpEntry(&client, kAccount, device, status));
    auto errors = std::make_shared<dialup::DialErrorRecord>();
    errors->Record(633, 0);  // of an earlier dial: cleared by Dial
    ASSERT_EQ(client.Dial("Ondrel NetWork", errors, "*98#", "user", "secret", ""), 0u);
    EXPECT_EQ(errors->Get().error, 691u);
    // The dial request carries the number and credentials given to Dial.
    const ras::DialRequest sent = service.LastRequest();
    EXPECT_EQ(sent.phoneNumber, "*98#");
    EXPECT_EQ(sent.userName, "user");
    EXPECT_EQ(sent.password, "secret");
}

TEST(RasClientTest, StatusTextFollowsTheConnectionAndAGoneOneIsFinal) {
    FakeDialService service;
    // The script ends in kAuthenticate without an error, so the connection stays open but is not
    // connected.
    service.ScriptDial({{ras::kOpenPort}, {ras::kAuthenticate}});
    RasClient client(&service);
    client.Init();
    std::string device, status;
    ASSERT_TRUE(dialup::CreateDialUpEntry(&client, kAccount, device, status));
    ASSERT_EQ(client.Dial("Ondrel NetWork", nullptr, "", "", "", ""), 0u);

    std::string text = "before";
    bool connected = true;
    // false means the status is not final yet; the text follows the authenticate state.
    EXPECT_FALSE(client.GetStatusText(text, connected));
    EXPECT_EQ(text, "\n\n사용자 인증 중...");
    EXPECT_FALSE(connected);

    service.SetState(client.Handle(), ras::kConnected);
    // Once the connection is in kConnected the status is final and connected is true.
    EXPECT_TRUE(client.GetStatusText(text, connected));
    EXPECT_TRUE(connected);

    // A state without a text of its own leaves the text as it was.
    service.SetState(client.Handle(), 0x1000);
    text = "kept";
    EXPECT_FALSE(client.GetStatusText(text, connected));
    EXPECT_EQ(text, "kept");

    // Hung up elsewhere: a final "dropped", not a wait for ever.
    service.HangUp(client.Handle());
    EXPECT_TRUE(client.GetStatusText(text, connected));
    EXPECT_FALSE(connected);
    EXPECT_EQ(text, "\n\n연결이 끊겼습니다.");
}

TEST(RasClientTest, FindConnectionTakesTheLastOnTheEntryOrTheModem) {
    FakeDialService service;
    RasClient client(&service);
    client.Init();
    ras::ConnectionHandle found = 0;
    // No connections yet, so nothing is found.
    EXPECT_FALSE(client.FindConnection("Ondrel NetWork", found));
    const auto onEntry = service.AddForeignConnection("ondrel network", "Other Device");
    service.AddForeignConnection("Office", "Other Device");  // neither
    // The entry name matches without case; the "Office" connection on another device matches
    // neither.
    EXPECT_TRUE(client.FindConnection("Ondrel NetWork", found));
    EXPECT_EQ(found, onEntry);
    const auto onModem = service.AddForeignConnection("Office", "Velmora HSDPA USB Modem");
    EXPECT_TRUE(client.FindConnection("Ondrel NetWork", found));
    // A newer connection on the modem's device name wins over the entry match.
    EXPECT_EQ(found, onModem);
    service.HangUp(onModem);
    service.AddForeignConnection("Office", "VELMORA Modem");  // the maker's name is case-exact
    EXPECT_TRUE(client.FindConnection("Ondrel NetWork", found));
    // After that connection is hung up, the differently cased device name does not match, so the
    // entry match is found again.
    EXPECT_EQ(found, onEntry);
}

TEST(RasClientTest, HangUpWithoutAHandleFindsAnotherProgramsConnection) {
    FakeDialService service;
    RasClient client(&service);
    client.Init();
    // Nothing to hang up: no own handle and no matching connection.
    EXPECT_FALSE(client.HangUp("Ondrel NetWork"));
    const auto foreign = service.AddForeignConnection("Ondrel NetWork", "Velmora HSDPA USB Modem");
    // With no own handle the client looks the connection up and hangs up one another program made.
    EXPECT_TRUE(client.HangUp("Ondrel NetWork"));
    EXPECT_FALSE(service.Connected(foreign));
}

TEST(RasClientTest, HangUpWithAHandleClearsItAndTheStatistics) {
    FakeDialService service;
    RasClient client(&service);
    client.Init();
    ras::ConnectionStatistics statistics;
    EXPECT_FALSE(client.GetStatistics(statistics));  // no handle
    const auto handle = service.AddForeignConnection("Ondrel NetWork", "x");
    service.SetTraffic(handle, 10, 20, 30);
    // Adopt gives the client this handle, and GetStatistics reads the counters set through
    // SetTraffic.
    client.Adopt(handle);
    ASSERT_TRUE(client.GetStatistics(statistics));
    EXPECT_EQ(statistics.bytesReceived, 20u);
    EXPECT_TRUE(client.HangUp("Ondrel NetWork"));
    // HangUp resets the client's handle to 0.
    EXPECT_EQ(client.Handle(), 0u);
    EXPECT_FALSE(service.Connected(handle));
    // A second hang-up finds nothing left.
    EXPECT_FALSE(client.HangUp("Ondrel NetWork"));
}

TEST(RasClientTest, ErrorTextsComeFromTheTableWithTheExtendedCode) {
    // Error texts need no service, so a client without one is enough.
    RasClient client(nullptr);
    std::string text;
    // Code 0 yields kNoErrorString and a fallback text.
    EXPECT_EQ(client.GetErrorText(0, 0, text), ras::kNoErrorString);
    EXPECT_EQ(text, "Fail to get error string");
    EXPECT_EQ(client.GetErrorText(691, 7, text), 0u);
    // A known code gets its table text with the extended code appended.
    EXPECT_EQ(text, *ras::ErrorText(691) + " Extended Error Code: 7");
}

}  // namespace
