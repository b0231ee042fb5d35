// The engineering page's engine side: the radio debug text (layout, edge
// values, refusals, the exchange on the worker's link), the combos' first
// selections, what each radio command stores and queues, and the debug
// view switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modem/debug_state.h"
#include "modem/engineering_controls.h"
#include "modem_fakes.h"
#include "settings/settings_file.h"
#include "support/log_capture.h"
#include "support/temp_machine_root.h"

namespace {

using namespace modem;
using cf_debug::DebugStateReply;
using modemtest::Bytes;
using modemtest::WorkerFixture;

// Marks an empty digit slot. In the sixth PLMN slot it prints as a space, and an IMSI's digits
// stop before it.
constexpr uint8_t F = cf_debug::kNoDigit;

// A modem camped on 99977 with a two-digit MNC.
DebugStateReply KnownReply() {
    // Value-initialised, so every unset or unused byte is zero. The header is what the text
    // functions expect of a debug-state reply.
    DebugStateReply r{};
    r.header.family = 0xCF;
    StoreLe16(r.header.subCommand, cf_debug::kSubDebugState);
    StoreLe16(r.frequency, 10713);
    StoreLe16(r.primaryScramblingCode, 311);
    // Negative values go in as 16-bit two's complement and are printed signed, here -71.
    StoreLe16(r.rssi, static_cast<uint16_t>(-71));
    StoreLe16(r.drxCycle, 7);
    // Five digits and an empty sixth slot make a two-digit MNC, printed as "99977 ".
    const uint8_t plmn[6] = {9, 9, 9, 7, 7, F};
    std::memcpy(r.plmn, plmn, 6);
    // CNID 4 prints as Camped.
    r.cnid = 4;
    r.mmState = 19;
    r.rrcState = 2;
    // Printed one higher, as NetOpMode=2.
    r.networkOperationMode = 1;
    // With a two-digit MNC the IMSI digits start at the first byte, giving 999770123456789.
    const uint8_t imsi[16] = {9, 9, 9, 7, 7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, F};
    std::memcpy(r.imsi, imsi, 16);
    StoreLe16(r.txPower, static_cast<uint16_t>(-12));
    StoreLe16(r.rscp, static_cast<uint16_t>(-85));
    StoreLe16(r.ecio, static_cast<uint16_t>(-6));
    // LAC is high byte first: 0x2B * 256 + 0x11 = 11025. RAC 7 is padded to 007.
    r.lacHigh = 0x2B;
    r.lacLow = 0x11;
    r.rac = 7;
    StoreLe32(r.bler, 3);
    return r;
}

// Copies the struct's raw bytes, the form in which the reply comes off the link.
Bytes BytesOf(const DebugStateReply& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return Bytes(p, p + sizeof r);
}

const char* const kKnownText =
    "Freq/PSC=10713/311, RSCP=-85\n"
    "NetOpMode=2,Ec/io=-6\n"
    "BLER=3, PLMN ID=99977 \n"
    "Tx=-12, LAC/RAC=11025/007\n"
    "CNID=Camped, DRX cycl=7\n"
    "MM Ste=19, RRC Ste=2\n"
    "RSSI=-71,IMSI=999770123456789";

TEST(DebugStateTextTest, KnownReplyGivesTheSevenLines) {
    // The second argument is the stored call state. 0 does not hide the transmit power, so -12
    // shows.
    EXPECT_EQ(DebugStateText(KnownReply(), 0), kKnownText);
    const Bytes bytes = BytesOf(KnownReply());
    // As it comes off the link; the bytes the layout leaves unused change nothing.
    Bytes withUnused = bytes;
    for (size_t i = 48; i < 52; ++i) withUnused[i] = 0xAA;
    // DebugStateTextOf reads the same layout from a pointer and a length.
    EXPECT_EQ(DebugStateTextOf(withUnused.data(), withUnused.size(), 0), kKnownText);
}

TEST(DebugStateTextTest, FieldsAtTheirEdges) {
    // Each case changes one field of the known reply and looks for one part of the text. Transmit
    // power 0 prints "-" only in kCallStateTxUnknown. CNID 0-3 have names, 4 is Camped, and other
    // values print as numbers.
    struct Case {
        const char* what;
        void (*change)(DebugStateReply&);
        int callState;
        const char* expectedPart;
    } cases[] = {
        {"zero transmit power during call state 1 is unknown",
         [](DebugStateReply& r) { StoreLe16(r.txPower, 0); }, kCallStateTxUnknown, "Tx=-, "},
        {"zero transmit power otherwise is a number",
         [](DebugStateReply& r) { StoreLe16(r.txPower, 0); }, 2, "Tx=0, "},
        {"call state 1 with power shows the power", [](DebugStateReply&) {}, kCallStateTxUnknown,
         "Tx=-12, "},
        {"CNID 0", [](DebugStateReply& r) { r.cnid = 0; }, 0, "CNID=CS Only,"},
        {"CNID 1", [](DebugStateReply& r) { r.cnid = 1; }, 0, "CNID=PS Only,"},
        {"CNID 2", [](DebugStateReply& r) { r.cnid = 2; }, 0, "CNID=CS and PS,"},
        {"CNID 3", [](DebugStateReply& r) { r.cnid = 3; }, 0, "CNID=Any,"},
        {"CNID above 4 as a number", [](DebugStateReply& r) { r.cnid = 200; }, 0, "CNID=200,"},
        {"three-digit MNC: IMSI from the next byte",
         [](DebugStateReply& r) {
             // A sixth PLMN digit makes the MNC three digits. The PLMN then prints six digits with
             // no space, and the IMSI is read from its second byte on.
             const uint8_t plmn[6] = {4, 5, 0, 0, 0, 8};
             const uint8_t imsi[16] = {0, 4, 5, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9};
             std::memcpy(r.plmn, plmn, 6);
             std::memcpy(r.imsi, imsi, 16);
         },
         0, "PLMN ID=450008\n"},
        {"three-digit MNC IMSI",
         [](DebugStateReply& r) {
             const uint8_t plmn[6] = {4, 5, 0, 0, 0, 8};
             const uint8_t imsi[16] = {0, 4, 5, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9};
             std::memcpy(r.plmn, plmn, 6);
             std::memcpy(r.imsi, imsi, 16);
         },
         0, "IMSI=450008123456789"},
        {"a slot that is no digit", [](DebugStateReply& r) { r.plmn[0] = 12; }, 0,
         "PLMN ID=?9977 \n"},
        {"LAC high byte first, RAC padded",
         [](DebugStateReply& r) {
             // The LAC is 1 * 256 + 2 = 258, and RAC 255 already has three digits.
             r.lacHigh = 1;
             r.lacLow = 2;
             r.rac = 255;
         },
         0, "LAC/RAC=258/255\n"},
        {"network operation mode shown plus one",
         [](DebugStateReply& r) { r.networkOperationMode = 255; }, 0, "NetOpMode=256,"},
        {"BLER beyond the signed range", [](DebugStateReply& r) { StoreLe32(r.bler, 0xFFFFFFFFu); },
         0, "BLER=4294967295,"},
        {"the most negative RSSI", [](DebugStateReply& r) { StoreLe16(r.rssi, 0x8000); }, 0,
         "RSSI=-32768,"},
    };
    // Every case starts from a fresh KnownReply, so changes never add up. NetOpMode 255 prints 256
    // and BLER prints unsigned, so neither wraps.
    for (const Case& c : cases) {
        DebugStateReply r = KnownReply();
        c.change(r);
        const std::string text = DebugStateText(r, c.callState);
        EXPECT_NE(text.find(c.expectedPart), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(DebugStateTextTest, RefusedOrShortRepliesGiveNoText) {
    testsupport::LogCapture log;
    Bytes refused = BytesOf(KnownReply());
    // A status byte of 2 at offset 3 makes the reply a refusal, which yields no text.
    refused[3] = 2;
    EXPECT_EQ(DebugStateTextOf(refused.data(), refused.size(), 0), "");
    // A refusal comes without its fields.
    EXPECT_EQ(DebugStateTextOf(refused.data(), 5, 0), "");
    EXPECT_FALSE(log.Has("short reply"));
    // The high byte of the status is not the status byte the modem sets.
    Bytes highByte = BytesOf(KnownReply());
    // Offset 4 is not read as status, so the text is unchanged.
    highByte[4] = 1;
    EXPECT_EQ(DebugStateTextOf(highByte.data(), highByte.size(), 0), kKnownText);

    const Bytes whole = BytesOf(KnownReply());
    // One byte under the 56-byte reply gives no text and logs the 55 bytes it got.
    EXPECT_EQ(DebugStateTextOf(whole.data(), whole.size() - 1, 0), "");
    EXPECT_TRUE(log.Has("DM DEBUG State short reply (55 bytes)"));
}

TEST(DebugStateTextTest, TheWorkerAsksOnceAndReportsAFailedExchange) {
    WorkerFixture f;
    testsupport::LogCapture log;
    // Stored call state 1 with zero transmit power shows that the worker passes its stored call
    // state: the text has "Tx=-".
    f.state.storedCallState.store(1);
    DebugStateReply quiet = KnownReply();
    StoreLe16(quiet.txPower, 0);
    // Scripts a single answer to the three-byte request. The checks below confirm that exactly one
    // request goes out.
    f.link.On({0xCF, 0x12, 0x00}, {0, BytesOf(quiet)}, 1);
    const std::string text = RequestDebugStateText(f.worker);
    EXPECT_NE(text.find("Tx=-, "), std::string::npos) << text;
    ASSERT_EQ(f.link.Requests().size(), 1u);
    EXPECT_EQ(f.link.Requests()[0], (Bytes{0xCF, 0x12, 0x00}));

    // Answer code 3 with no bytes is a failed exchange: the text is empty and an error is logged.
    f.link.On({0xCF, 0x12, 0x00}, {3, {}});
    EXPECT_EQ(RequestDebugStateText(f.worker), "");
    EXPECT_NE(log.Find(LEVEL_ERR, "DM DEBUG State error"), "");
    // The view is an extra of the poll: it does not count towards the limit.
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
}

// --- The combos' first selections ------------------------------------------

TEST(EngineeringSelectionTest, ChannelComboByForcedFlagFirmwareAndFrc) {
    // A forced known channel picks entries 2-5 whatever the firmware and frc. A forced other
    // channel uses frc when it is 0-5, else -1. When not forced, firmware 1.7, 1.0 and 0.7 pick
    // the stored preference, while 0.6 and 0.0 pick frc.
    struct Case {
        const char* what;
        uint8_t forced;
        uint32_t channel;
        uint8_t preference;
        FirmwareVersion firmware;
        int frc;
        int entry;
    } cases[] = {
        {"forced 10763", 1, 10763, 0, {1, 7, 0}, 1, 2},
        {"forced 10787", 1, 10787, 0, {0, 6, 0}, 1, 3},
        {"forced 10812", 1, 10812, 1, {1, 7, 0}, 0, 4},
        {"forced 10836", 1, 10836, 0, {1, 7, 0}, 1, 5},
        {"forced, another channel: frc", 1, 10700, 0, {1, 7, 0}, 0, 0},
        {"forced, another channel, frc 5", 1, 9999, 0, {1, 7, 0}, 5, 5},
        {"forced, another channel, frc out of the list", 1, 9999, 0, {1, 7, 0}, 9, -1},
        {"not forced, 1.7, preference 1", 0, 0, 1, {1, 7, 0}, 0, 1},
        {"not forced, 1.0, preference 0", 0, 0, 0, {1, 0, 0}, 1, 0},
        {"not forced, 0.7 keeps the preference", 0, 0, 1, {0, 7, 0}, 0, 1},
        {"not forced, 0.6: frc", 0, 0, 1, {0, 6, 0}, 3, 3},
        {"not forced, 0.6, frc 0", 0, 0, 1, {0, 6, 0}, 0, 0},
        {"not forced, 0.0, default frc", 0, 10812, 0, {0, 0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        EngineeringSettings s;
        s.forcedChannelMode = c.forced;
        s.forcedChannelNumber = c.channel;
        s.forcedChannelSecond = c.preference;
        EXPECT_EQ(InitialChannelEntry(s, c.firmware, c.frc), c.entry) << c.what;
    }
}

TEST(EngineeringSelectionTest, OtherCombosFollowTheModemsValues) {
    // Expected holds debugView, channel, service domain, security mode, UE category and HSDPA, in
    // that order. Domains 0-3 and security modes 0-4 select their own entries, and category 12 is
    // entry 1.
    struct Case {
        uint16_t domain;
        uint8_t security;
        uint8_t category;
        uint8_t hsdpa;
        DebugView view;
        EngineeringSelections expected;
    } cases[] = {
        {0, 0, 6, 0, DebugView::Hide, {0, 0, 0, 0, 0, 0}},
        {3, 4, 12, 1, DebugView::Show, {1, 0, 3, 4, 1, 1}},
        // Values outside the lists leave those combos unselected; any
        // category but 12 is CAT6, any HSDPA value but 0 is on.
        {4, 5, 8, 7, DebugView::Hide, {0, 0, -1, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        EngineeringSettings s;
        s.serviceDomain = c.domain;
        s.securityMode = c.security;
        s.forcedUeCategory = c.category;
        s.hsdpaSetting = c.hsdpa;
        // With firmware 1.7 and these settings the channel entry is 0 in every row.
        const EngineeringSelections got = InitialSelections(s, {1, 7, 0}, 1, c.view);
        EXPECT_EQ(got.debugView, c.expected.debugView);
        EXPECT_EQ(got.channel, c.expected.channel);
        EXPECT_EQ(got.serviceDomain, c.expected.serviceDomain) << c.domain;
        EXPECT_EQ(got.securityMode, c.expected.securityMode) << int(c.security);
        EXPECT_EQ(got.ueCategory, c.expected.ueCategory) << int(c.category);
        EXPECT_EQ(got.hsdpa, c.expected.hsdpa) << int(c.hsdpa);
    }
}

// --- The radio commands ------------------------------------------------------

TEST(RadioChoiceTest, ChannelEntriesStoreFlagChannelPreferenceAndFrc) {
    // Starts from a forced channel with preference 1, so each entry has to overwrite all three
    // fields.
    EngineeringSettings before;
    before.forcedChannelMode = 1;
    before.forcedChannelNumber = 10836;
    before.forcedChannelSecond = 1;
    struct Case {
        int entry;
        uint8_t flag;
        uint32_t channel;
        uint8_t preference;
        std::optional<int> frc;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {1, 0, 0, 1, 1},
        {2, 1, 10763, 0, {}},
        {3, 1, 10787, 0, {}},
        {4, 1, 10812, 0, {}},
        {5, 1, 10836, 0, {}},
        {kNoSelection, 0, 10763, 0, {}},
    };
    // Entries 0 and 1 clear the flag, store preference 0 or 1, and give an frc of the same number.
    // Entries 2-5 force 10763, 10787, 10812 and 10836 and give no frc.
    for (const Case& c : cases) {
        const RadioChoice choice = ChooseRadioValue(RadioCommand::ForcedChannel, c.entry, before);
        EXPECT_EQ(choice.settings.forcedChannelMode, c.flag) << c.entry;
        EXPECT_EQ(choice.settings.forcedChannelNumber, c.channel) << c.entry;
        EXPECT_EQ(choice.settings.forcedChannelSecond, c.preference) << c.entry;
        EXPECT_EQ(choice.frc, c.frc) << c.entry;
    }
}

TEST(RadioChoiceTest, ValuesOfTheOtherCommands) {
    EngineeringSettings before;
    before.serviceDomain = 2;
    before.securityMode = 3;
    before.forcedUeCategory = 12;
    before.hsdpaSetting = 1;
    // Each command changes only its own field. UeCategory entries kCat6 and kCat12 store 6 and 12.
    auto after = [&](RadioCommand command, int entry) {
        return ChooseRadioValue(command, entry, before).settings;
    };
    EXPECT_EQ(after(RadioCommand::ServiceDomain, 1).serviceDomain, 1);
    EXPECT_EQ(after(RadioCommand::SecurityMode, 4).securityMode, 4);
    EXPECT_EQ(after(RadioCommand::UeCategory, kCat6).forcedUeCategory, 6);
    EXPECT_EQ(after(RadioCommand::UeCategory, kCat12).forcedUeCategory, 12);
    EXPECT_EQ(after(RadioCommand::Hsdpa, 0).hsdpaSetting, 0);
    // Without a selection the modem's values stay.
    EXPECT_EQ(after(RadioCommand::UeCategory, kNoSelection).forcedUeCategory, 12);
    EXPECT_EQ(after(RadioCommand::ServiceDomain, kNoSelection).serviceDomain, 2);
    EXPECT_EQ(after(RadioCommand::SecurityMode, kNoSelection).securityMode, 3);
    EXPECT_EQ(after(RadioCommand::Hsdpa, kNoSelection).hsdpaSetting, 1);
    // Clearing stored cells leaves the other settings as they were.
    const EngineeringSettings cleared = after(RadioCommand::ClearStoredCells, 3);
    EXPECT_EQ(cleared.serviceDomain, 2);
    // Only the channel command yields an frc.
    EXPECT_FALSE(ChooseRadioValue(RadioCommand::Hsdpa, 1, before).frc);
}

TEST(RadioChoiceTest, EachCommandIsQueuedAtTheHeadAndStored) {
    testsupport::TempMachineRoot root;
    WorkerFixture f;
    f.state.dmWork.store(DM_STATUS);
    const struct {
        RadioCommand command;
        int entry;
        uint16_t work;
    } cases[] = {
        {RadioCommand::ClearStoredCells, kNoSelection, 67},
        {RadioCommand::ForcedChannel, 4, 43},
        {RadioCommand::ServiceDomain, 3, 46},
        {RadioCommand::SecurityMode, 1, 47},
        {RadioCommand::UeCategory, kCat12, 48},
        {RadioCommand::Hsdpa, 1, 49},
    };
    for (const auto& c : cases) {
        // Resets the queue to DM_STATUS alone, so whatever is at the head afterwards is the
        // command's own work item.
        f.worker.Queue().Locked([](std::deque<uint16_t>& items) { items.assign({DM_STATUS}); });
        RunRadioCommand(f.worker, c.command, c.entry);
        const uint16_t head =
            f.worker.Queue().Locked([](std::deque<uint16_t>& items) { return items.front(); });
        EXPECT_EQ(head, c.work);
    }
    // The stored settings now hold each command's value; channel entry 4 stored 10812.
    const EngineeringSettings s = f.state.Records().engineering;
    EXPECT_EQ(s.forcedChannelMode, 1);
    EXPECT_EQ(s.forcedChannelNumber, 10812u);
    EXPECT_EQ(s.serviceDomain, 3);
    EXPECT_EQ(s.securityMode, 1);
    EXPECT_EQ(s.forcedUeCategory, 12);
    EXPECT_EQ(s.hsdpaSetting, 1);

    // A fixed channel leaves frc alone; "FULL" writes "0".
    settings::Write(settings::kBandPreference, 3);
    RunRadioCommand(f.worker, RadioCommand::ForcedChannel, 4);
    EXPECT_EQ(settings::Read(settings::kBandPreference), 3);
    // The FULL entry writes 0, and the operator preference entry writes 1.
    RunRadioCommand(f.worker, RadioCommand::ForcedChannel, kChannelFull);
    EXPECT_EQ(settings::Read(settings::kBandPreference), 0);
    RunRadioCommand(f.worker, RadioCommand::ForcedChannel, kChannelOperatorPreference);
    EXPECT_EQ(settings::Read(settings::kBandPreference), 1);
}

TEST(DebugViewTest, BitZeroOfTheOwnershipByteAndTheTextFlag) {
    ModemState state;
    state.textOwnership.store(2);  // the dial-up thread owns the text meanwhile
    // Show sets bit 0 of the ownership byte and keeps the other bits, so 2 becomes 3. Hide clears
    // the bit, giving 2 again. The shown flag follows both changes.
    SetDebugView(state, DebugView::Show);
    EXPECT_EQ(state.textOwnership.load(), 3);
    EXPECT_TRUE(state.engineeringViewShown.load());
    EXPECT_EQ(CurrentDebugView(state), DebugView::Show);
    SetDebugView(state, DebugView::Hide);
    EXPECT_EQ(state.textOwnership.load(), 2);
    EXPECT_FALSE(state.engineeringViewShown.load());
    EXPECT_EQ(CurrentDebugView(state), DebugView::Hide);
}

}  // namespace
