// What the simulated modem knows about itself, its USIM and its network: the
// values its replies are made of. Scenario files and the control channel set
// them by name (scenario_fields.h); the command handlers read them, and the
// commands that store something (APN, clock, PIN, USIM files) change them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialup_responder.h"
#include "modem_clock.h"

namespace zsim {

inline constexpr uint8_t kNoDigit = 15;  // a PLMN digit slot that holds no digit

// A network code: three country digits, then three network digits, one per
// byte; kNoDigit in the last slot of a two-digit network code.
using NetworkDigits = std::array<uint8_t, 6>;

// A number of polls a slow part of the modem keeps answering "not yet".
inline constexpr int kForever = -1;

// The fields of the status reply, named as in the modem's own status record.
struct StatusScenario {
    uint8_t sysMode = 5;  // WCDMA
    uint8_t rfMode = 0;
    uint8_t state = 0;
    uint8_t callState = 0;
    int16_t newSmsCount = 0;
    uint8_t roamState = 0;
    uint8_t srvStatus = 2;  // in service
    uint8_t rssi = 20;
    uint8_t dataState = 0;
    // The serving network's PLMN, one digit per byte; the home network 99977.
    std::array<uint8_t, 6> onsRecord = {9, 9, 9, 7, 7, kNoDigit};
    std::string prvName;  // empty: the program names the network from onsRecord
    uint8_t anyRegToSim = 0;
    uint8_t anyInputFailToSim = 0;
    uint8_t anyCauseErr = 0;
    uint8_t notRegToSim = 0;
};

// The reply of the start-up check (0xCF 0x0018).
struct EtcScenario {
    uint8_t flags = 0;  // bit 0: the terminal is not registered for the service
};

// The radio debug state (0xCF 0x0012), as the engineering view shows it.
struct DebugStateScenario {
    uint16_t status = 0;         // not 0: the modem refuses the request with this status
    uint16_t frequency = 10713;  // UARFCN; a forced channel in the NV items replaces it
    uint16_t psc = 311;
    int16_t rssi = -71;
    uint16_t drxCycle = 7;
    std::array<uint8_t, 6> plmn = {9, 9, 9, 7, 7, kNoDigit};
    uint8_t cnid = 4;  // camped
    uint8_t mmState = 19;
    uint8_t rrcState = 2;
    uint8_t netOpMode = 1;
    // One digit per byte; it starts one slot later when the MNC has three digits.
    std::array<uint8_t, 16> imsi = {9, 9, 9, 7, 7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kNoDigit};
    int16_t txPower = -12;
    int16_t rscp = -85;
    int16_t ecio = -6;
    uint16_t lac = 0x2B11;
    uint8_t rac = 7;
    uint32_t bler = 3;
};

enum class RadioPower { On, Off };

// The modem itself: identity, stored settings, clock and power.
struct ModemScenario {
    uint8_t serviceFlags = 0;
    uint16_t versionMajor = 1;
    uint16_t versionMinor = 7;
    uint16_t versionThird = 0;
    std::string apn;  // as last set by the program
    ModemClock clock;
    RadioPower radio = RadioPower::On;  // Off after a power-off command, On again at power-on
    int resetReplugMs = 3000;           // how long a reset keeps the modem off the bus
};

// How the USIM words a wrong or refused code.
enum class StatusWordStyle {
    Gsm,  // 98 04 wrong code, 98 40 blocked, 98 08 contradicts the PIN state
    Iso,  // 63 Cx wrong code (x attempts left), 69 83 blocked, 69 84 contradicts the PIN state
};

enum class PinCheck { Disabled, Enabled };

inline constexpr uint8_t kPinAttempts = 3;
inline constexpr uint8_t kPukAttempts = 10;
inline constexpr size_t kPlmnActRecordSize = 121;
inline constexpr size_t kSmspRecordSize = 36;
inline constexpr size_t kServiceTableSize = 21;
inline constexpr size_t kFplmnRecordSize = 64;

// The USIM card and what the modem read from it.
struct UsimScenario {
    // Card state once the card has started up: 0 no card, 1 invalid, 2
    // ready, 3 not initialised, 4 not ready, 5 re-initialising, 6 not usable
    // yet, 7 illegal copy.
    uint8_t uimstat = 2;
    // Card-state polls after power-on answered "not initialised" (uimstat 3,
    // lock state 1) before the card shows its state; kForever: never shown.
    int initPolls = 0;
    PinCheck pinCheck = PinCheck::Disabled;
    std::string pin = "1234";
    std::string puk = "12345678";
    uint8_t pinAttemptsLeft = kPinAttempts;  // 0: the PIN is blocked
    uint8_t pukAttemptsLeft = kPukAttempts;  // 0: the card is unusable
    bool pinVerified = false;                // since the last power-on
    StatusWordStyle statusWords = StatusWordStyle::Gsm;
    // USIM-read polls after power-on answered "not done yet".
    int readPolls = 0;
    bool typeReported = true;
    uint8_t type = 0xF0;
    // Own number (MSISDN), ASCII digits; the USIM's home network, one digit
    // per byte.
    std::string ownNumber = "01098765432";
    std::array<uint8_t, 3> homeCountry = {9, 9, 9};
    std::array<uint8_t, 3> homeNetwork = {7, 7, kNoDigit};
    // Elementary files, as their records go over the wire: two preferred
    // networks (UMTS 99977, GSM 99901), the message centre with its length
    // and "set" flags, service tables with their byte counts first, and two
    // forbidden networks (a 32-bit count, then six digit slots each).
    std::array<uint8_t, kPlmnActRecordSize> plmnAct = {
        2, 9, 9, 9, 7, 7, kNoDigit, 0x04, 0x00, 9, 9, 9, 0, 1, kNoDigit, 0x01, 0x00};
    std::array<uint8_t, kSmspRecordSize> smsp = {12,  1,   0x91, 1,   '8', '2', '1', '0',
                                                 '9', '9', '9',  '9', '0', '0', '0', '0'};
    std::array<uint8_t, kServiceTableSize> serviceTable = {5, 0x9E, 0x3F, 0x1C, 0x20, 0x04};
    std::array<uint8_t, kServiceTableSize> enabledServices = {1, 0x01};
    std::array<uint8_t, kFplmnRecordSize> fplmn = MakeDefaultFplmn();

    static std::array<uint8_t, kFplmnRecordSize> MakeDefaultFplmn() {
        std::array<uint8_t, kFplmnRecordSize> record;
        record.fill(0xFF);
        const std::array<uint8_t, 16> used = {2, 0,        0, 0, 9, 9, 8, 0,
                                              1, kNoDigit, 9, 9, 8, 0, 2, kNoDigit};
        std::copy(used.begin(), used.end(), record.begin());
        return record;
    }
};

// Status of a network in a search result, as the modem reports it.
inline constexpr uint8_t kNetworkAvailable = 1;
inline constexpr uint8_t kNetworkCurrent = 2;
inline constexpr uint8_t kNetworkForbidden = 3;
inline constexpr size_t kMaxFoundNetworks = 5;

struct FoundNetwork {
    NetworkDigits digits{};
    uint8_t status = kNetworkAvailable;
};

// What a manual registration comes to. Auto: registered on a network of the
// search result, refused by a forbidden one, not found otherwise.
enum class RegistrationOutcome { Auto, Registered, NotFound, Refused };

// The networks in reach and how the modem fares with them.
struct NetworkScenario {
    // Search-check polls answered "not finished" after a search starts;
    // kForever: the search never ends.
    int searchPolls = 2;
    std::vector<FoundNetwork> networks = {
        {{9, 9, 9, 7, 7, kNoDigit}, kNetworkCurrent},
        {{9, 9, 9, 8, 8, kNoDigit}, kNetworkAvailable},
        {{9, 9, 9, 6, 6, 6}, kNetworkForbidden},
    };
    RegistrationOutcome registration = RegistrationOutcome::Auto;
    // Registration-check polls answered "busy" after a manual choice.
    int registrationBusyPolls = 1;
};

// The modem's non-volatile items as last written; an item never written
// reads as zeros.
using NvItems = std::map<uint16_t, std::vector<uint8_t>>;
// One stored message, as the read command gives it back.
struct StoredMessage {
    uint32_t tag = 2;               // 1 read, 2 unread, other values outgoing
    uint8_t encoding = 9;           // 9 GSM (one septet per byte), 4 UCS-2, others local
    std::string callback;           // ASCII digits, at most 36
    std::vector<uint8_t> userData;  // at most 255 bytes
    uint32_t time = 0;
    uint16_t pageIndex = 1;
    uint16_t maxPage = 1;
    uint16_t pageCount = 1;
};

// A message the program submitted.
struct Submission {
    std::string destination;
    std::string callback;
    uint8_t encoding = 0;
    std::vector<uint8_t> userData;
};

enum class SubmitOutcome { Accepted, Refused };

// One phone-book entry.
struct PhoneBookEntry {
    std::string number;         // as written (dial field)
    std::vector<uint8_t> name;  // the name field's bytes as written (a 0x80 mark kept)
    uint8_t numberType = 0xA1;  // 0x91 international, 0xA1 national
};

// The stores of the card and of the modem: not settings (neither dumped
// nor loaded), and kept over an unplug as a card keeps them.
struct MessageStores {
    std::map<uint32_t, StoredMessage> usim;   // slots 0 .. usimSlots-1
    std::map<uint32_t, StoredMessage> modem;  // slots 0 .. modemSlots-1
    std::vector<Submission> submitted;
    // The pending submission: when its result is due (steady clock, ms).
    std::optional<uint64_t> resultDueMs;
    std::map<uint32_t, PhoneBookEntry> usimBook;    // slots 1 .. total
    std::map<uint32_t, PhoneBookEntry> secondBook;  // slots 1 .. total
    // Where the next chunked read of a phone book goes on (the slot after
    // the last entry given); an information request starts over.
    uint32_t readCursor = 0;
};

// The message store of the modem.
struct SmsScenario {
    // Store-information polls after power-on answered "not ready".
    int readyPolls = 0;
    uint8_t usimSlots = 30;
    // The message-centre address as last set by the program.
    std::string centreAddress;
    std::string centreType;  // "145" international, "129" otherwise
    uint8_t modemSlots = 100;
    // The result a submission gets, and after how long the modem has it.
    SubmitOutcome submitOutcome = SubmitOutcome::Accepted;
    int submitDelayMs = 500;
    // A submission to exactly this destination is refused whatever
    // submitOutcome says (one failing recipient of several); empty: none.
    std::string refusedDestination;
    // A damaged message: reading this slot of the modem memory is refused
    // (-1: none).
    int unreadableSlot = -1;
};

// The phone books of the card and of the modem.
struct PhoneBookScenario {
    uint16_t usimSlots = 250;
    uint16_t maxNameLength = 14;
    uint16_t secondSlots = 100;
};

// The handset's keys as the key-press command enters them: what has been
// keyed since the last SEND or END, and the number of the last call placed.
// Keys past kVoiceEntryBytes are ignored.
inline constexpr size_t kVoiceEntryBytes = 64;
struct VoiceScenario {
    std::string entry;
    std::string dialled;
};

// What the modem counts since it was last powered on (plugged in); not a
// setting, so neither dumped nor loaded.
struct PowerOnSession {
    int cardStatePolls = 0;
    int usimReadPolls = 0;
    int smsInfoPolls = 0;
    // Network search and manual registration.
    bool searchStarted = false;
    int searchChecks = 0;
    std::optional<NetworkDigits> pendingRegistration;
    int registrationChecks = 0;
    // Registered by hand: the status reply names this network.
    std::optional<NetworkDigits> manualNetwork;
};

struct ScenarioData {
    StatusScenario status;
    EtcScenario etc;
    DebugStateScenario debug;
    ModemScenario modem;
    UsimScenario usim;
    SmsScenario sms;
    DialUpScenario dialup;
    NetworkScenario network;
    NvItems nvItems;
    PhoneBookScenario phoneBook;
    VoiceScenario voice;
    MessageStores stores;
    PowerOnSession session;
};

// Whether the `polls`-th poll since power-on (0 for the first) still gets
// "not yet" from a part that keeps doing so for `slowPolls` polls.
inline bool StillSlow(int polls, int slowPolls) {
    return slowPolls == kForever || polls < slowPolls;
}

// Counts one poll and returns the number of polls before it.
inline int TakePoll(int& polls) {
    const int before = polls;
    if (polls < std::numeric_limits<int>::max()) ++polls;
    return before;
}

}  // namespace zsim
