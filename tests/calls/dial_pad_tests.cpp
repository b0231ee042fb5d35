// The dial pad's rules without a window: which keys wait for the worker,
// how the number follows the keys the modem carried out, the keyboard's
// limits, the held "*", the banner's return, pauses, and the status text the
// pad owns while it shows a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/dial_pad.h"
#include "calls/pause_split.h"
#include "modem/key_packets.h"
#include "modem/modem_fakes.h"
#include "modem/work_ids.h"

namespace {

using calls::DialPad;
using calls::KeyboardOutcome;
using calls::KeySource;
using calls::ResetMode;
using calls::Shift;
using calls::StarTimer;
using calls::WithinKey;
using namespace modem::keypad;

using Keys = std::vector<std::string>;

// The fixture wires the pad to a fake view, the shared modem state and a post function that
// records each work id. The post function returns queueTakes, so a test can make the worker queue
// refuse a request.
class DialPadTest : public ::testing::Test {
  protected:
    modemtest::FakeView view;
    modem::ModemState state;
    bool queueTakes = true;
    std::vector<uint16_t> posted;
    DialPad pad{{view, state, [this](uint16_t work) {
                     posted.push_back(work);
                     return queueTakes;
                 }}};

    // The modem carries out every key that waits, oldest first.
    void CarryOutAll() {
        while (auto key = pad.TakePendingKey()) pad.KeyCarriedOut(*key);
    }
    // Feeds each character to the pad as keyboard input with the same shift state.
    void Type(const std::string& text, Shift shift = Shift::Up) {
        for (char c : text) pad.OnCharacter(c, shift);
    }
    // The pad marks its ownership of the status text with one bit of the shared ownership word;
    // the other bits are not the pad's.
    bool OwnsText() const {
        return (state.textOwnership.load() & calls::kDialPadOwnsStatusText) != 0;
    }
};

TEST_F(DialPadTest, PressedKeysWaitForTheWorkerUnlessThePadRefusesThem) {
    // Each pending key is listed by its decimal value (0x35 as "53"), and each accepted key posts
    // one DM_PAD_KEY work item.
    EXPECT_TRUE(pad.KeyPress(0x35, KeySource::Button));
    EXPECT_TRUE(pad.KeyPress(kKeyHash, KeySource::Keyboard));
    EXPECT_EQ(pad.PendingKeys(), (Keys{"53", "35"}));
    EXPECT_EQ(posted, (std::vector<uint16_t>{modem::DM_PAD_KEY, modem::DM_PAD_KEY}));
    // Nothing is carried out yet: the number is still empty.
    EXPECT_EQ(pad.Number(), "");

    // A pause on an empty number is ignored.
    pad.ResetPad(ResetMode::ClearQuietly);
    EXPECT_FALSE(pad.KeyPress(kKeyPause, KeySource::Button));
    EXPECT_TRUE(pad.PendingKeys().empty());

    // A refused request takes its key back off the list.
    queueTakes = false;
    EXPECT_FALSE(pad.KeyPress(0x31, KeySource::Button));
    EXPECT_TRUE(pad.PendingKeys().empty());

    // While a call request waits only the reset key is taken.
    queueTakes = true;
    pad.DisableInput();
    EXPECT_FALSE(pad.KeyPress(0x31, KeySource::Button));
    EXPECT_FALSE(pad.KeyPress(kKeyClear, KeySource::Button));
    EXPECT_TRUE(pad.KeyPress(kKeyResetPad, KeySource::Button));
    EXPECT_EQ(pad.PendingKeys(), (Keys{"143"}));
    // Once the call request is done, ordinary keys are taken again.
    pad.CallRequestDone();
    EXPECT_TRUE(pad.KeyPress(0x31, KeySource::Button));
}

TEST_F(DialPadTest, ClearOnAnEmptyNumberShowsItAndBringsTheBannerBackAfter20Ms) {
    // Clear with nothing to take back is refused. It still blanks the status text and starts timer
    // 101 for 20 ms, and the pad does not claim the text.
    EXPECT_FALSE(pad.KeyPress(kKeyClear, KeySource::Button));
    EXPECT_TRUE(pad.PendingKeys().empty());
    EXPECT_EQ(view.Calls(), (Keys{"StatusText:", "StartTimer:101/20"}));
    EXPECT_FALSE(OwnsText());
}

TEST_F(DialPadTest, TheNumberFollowsTheKeysCarriedOut) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        const char* number;
        bool bannerTimer;
    };
    // Keys go straight to KeyCarriedOut, as if the modem had carried them out. bannerTimer is true
    // where the number ends empty through Clear or END; the reset key empties it without starting
    // the timer.
    const Case cases[] = {
        {"digits, star, hash, plus", {0x30, 0x31, kKeyStar, kKeyHash, kKeyPlus}, "01*#+", false},
        {"a pause is stored as p", {0x31, kKeyPause, 0x32}, "1p2", false},
        {"SEND changes nothing", {0x31, 0x32, kKeySend}, "12", false},
        {"Clear takes the last one back", {0x31, 0x32, kKeyClear}, "1", false},
        {"Clear to empty starts the banner", {0x31, kKeyClear}, "", true},
        {"END with a number clears it", {0x31, 0x32, kKeyEnd}, "", true},
        {"END on an empty number", {kKeyEnd}, "", true},
        {"the reset key empties it", {0x31, 0x32, kKeyResetPad}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty pad and an empty call log, so the previous case's calls
        // do not count.
        pad.ResetPad(ResetMode::ClearQuietly);
        view.Clear();
        for (uint8_t key : c.keys) pad.KeyCarriedOut(key);
        EXPECT_EQ(pad.Number(), c.number);
        EXPECT_EQ(view.Saw("StartTimer:101/20"), c.bannerTimer);
        // The pad owns the status text exactly when a number is left.
        EXPECT_EQ(OwnsText(), std::string(c.number).size() > 0);
    }
    // The reset key changes the number without a word on the display.
    pad.ResetPad(ResetMode::ClearQuietly);
    pad.KeyCarriedOut(0x31);
    view.Clear();
    pad.KeyCarriedOut(kKeyResetPad);
    EXPECT_TRUE(view.Calls().empty());
}

TEST_F(DialPadTest, TheNumberShowsInTheStatusTextWhichThePadOwnsMeanwhile) {
    pad.KeyCarriedOut(0x30);
    pad.KeyCarriedOut(0x31);
    // Each carried-out key rewrites the status text with the whole number so far.
    EXPECT_EQ(view.CallsStartingWith("StatusText:"), (Keys{"StatusText:0", "StatusText:01"}));
    EXPECT_TRUE(OwnsText());
    // The other owners' bits stay as they are.
    state.textOwnership.fetch_or(0x02);
    pad.Closed();
    EXPECT_EQ(state.textOwnership.load(), 0x02);
    // Mode 1 shows a number that is there, mode 0 shows the empty one.
    view.Clear();
    // ShowNumber shows the number still there, and ClearAndShow empties it and shows the empty
    // text; neither sets the pad's bit again.
    pad.ResetPad(ResetMode::ShowNumber);
    pad.ResetPad(ResetMode::ClearAndShow);
    EXPECT_EQ(view.Calls(), (Keys{"StatusText:01", "StatusText:"}));
    EXPECT_EQ(state.textOwnership.load(), 0x02);
}

TEST_F(DialPadTest, CarriedOutKeysStopAt32Characters) {
    // Forty digits cycling through 0-9 are carried out; only the first 32 are kept, so the number
    // still begins with the first twelve.
    for (int i = 0; i < 40; ++i) pad.KeyCarriedOut(0x30 + i % 10);
    EXPECT_EQ(pad.Number().size(), calls::kMaxNumberLength);
    EXPECT_EQ(pad.Number().substr(0, 12), "012345678901");
}

TEST_F(DialPadTest, The33rdDigitTypedIsIgnored) {
    // The typed count is kept apart from the number and stops at 32.
    Type(std::string(32, '7'));
    EXPECT_EQ(pad.TypedCount(), 32);
    EXPECT_EQ(pad.PendingKeys().size(), 32u);
    // The 33rd character is still reported Taken, so it is not passed on to the dialog, but no key
    // is queued for it.
    EXPECT_EQ(pad.OnCharacter('7', Shift::Up), KeyboardOutcome::Taken);
    EXPECT_EQ(pad.PendingKeys().size(), 32u);
    CarryOutAll();
    EXPECT_EQ(pad.Number(), std::string(32, '7'));
    // Shifted keys have the same limit.
    EXPECT_EQ(pad.OnCharacter('#', Shift::Held), KeyboardOutcome::Taken);
    EXPECT_TRUE(pad.PendingKeys().empty());
    // Backspace makes room for exactly one more.
    Type("\b");
    CarryOutAll();
    Type("12");
    CarryOutAll();
    EXPECT_EQ(pad.Number(), std::string(31, '7') + "1");
}

TEST_F(DialPadTest, KeyboardRules) {
    struct Case {
        const char* name;
        char c;
        Shift shift;
        KeyboardOutcome outcome;
        Keys pending;
    };
    // Pending keys are decimal key codes: '4' queues "52", and a shifted P queues the pause key
    // "12".
    const Case cases[] = {
        {"digit", '4', Shift::Up, KeyboardOutcome::Taken, {"52"}},
        {"hash with Shift", '#', Shift::Held, KeyboardOutcome::Taken, {"35"}},
        {"plus with Shift", '+', Shift::Held, KeyboardOutcome::Taken, {"43"}},
        {"star with Shift", '*', Shift::Held, KeyboardOutcome::Taken, {"42"}},
        {"p with Shift is a pause", 'P', Shift::Held, KeyboardOutcome::Taken, {"12"}},
        {"hash without Shift", '#', Shift::Up, KeyboardOutcome::PassedOn, {}},
        {"a letter", 'a', Shift::Up, KeyboardOutcome::PassedOn, {}},
        {"a digit with Shift", '4', Shift::Held, KeyboardOutcome::PassedOn, {}},
        {"Backspace with nothing typed", calls::kBackspace, Shift::Up, KeyboardOutcome::Taken, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad.ResetPad(ResetMode::ClearQuietly);
        // A pause needs a number to follow.
        pad.KeyCarriedOut(0x31);
        // Without Shift, '#' and letters are passed on; with Shift, digits are.
        EXPECT_EQ(pad.OnCharacter(c.c, c.shift), c.outcome);
        EXPECT_EQ(pad.PendingKeys(), c.pending);
    }

    // Backspace sends Clear for what was typed, and counts it down.
    pad.ResetPad(ResetMode::ClearQuietly);
    Type("12");
    CarryOutAll();
    Type("\b");
    // After two typed digits, Backspace queues Clear ("82") and the typed count drops from 2 to 1;
    // carrying it out leaves the count at 1.
    EXPECT_EQ(pad.PendingKeys(), (Keys{"82"}));
    EXPECT_EQ(pad.TypedCount(), 1);
    CarryOutAll();
    EXPECT_EQ(pad.Number(), "1");
    EXPECT_EQ(pad.TypedCount(), 1);

    // While a call request waits the keyboard goes to the dialog.
    pad.DisableInput();
    EXPECT_EQ(pad.OnCharacter('5', Shift::Up), KeyboardOutcome::PassedOn);
    EXPECT_TRUE(pad.PendingKeys().empty());
}

TEST_F(DialPadTest, StarHeldTwoSecondsEntersPlusAShortClickStar) {
    // Held: the fourth 500 ms tick sends "+" and ends the press.
    pad.StarPressed();
    EXPECT_EQ(pad.StarTick(), StarTimer::Keep);
    EXPECT_EQ(pad.StarTick(), StarTimer::Keep);
    EXPECT_EQ(pad.StarTick(), StarTimer::Keep);
    EXPECT_TRUE(pad.PendingKeys().empty());
    EXPECT_EQ(pad.StarTick(), StarTimer::Stop);
    EXPECT_EQ(pad.PendingKeys(), (Keys{"43"}));
    EXPECT_FALSE(pad.StarHeld());
    // The release that follows sends nothing more.
    pad.StarReleased(WithinKey::Yes);
    EXPECT_EQ(pad.PendingKeys(), (Keys{"43"}));

    struct Case {
        const char* name;
        int ticks;
        WithinKey within;
        Keys pending;
    };
    // A release inside the key before the fourth tick queues a star ("42"); a release outside the
    // key queues nothing.
    const Case cases[] = {
        {"short click", 0, WithinKey::Yes, {"42"}},
        {"let go after three ticks", 3, WithinKey::Yes, {"42"}},
        {"let go outside the key", 1, WithinKey::No, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad.ResetPad(ResetMode::ClearQuietly);
        pad.StarPressed();
        for (int i = 0; i < c.ticks; ++i) pad.StarTick();
        pad.StarReleased(c.within);
        EXPECT_EQ(pad.PendingKeys(), c.pending);
    }

    // Given up (the pointer left the key): neither key, and the timer stops.
    pad.ResetPad(ResetMode::ClearQuietly);
    pad.StarPressed();
    pad.StarTick();
    pad.StarCancelled();
    // After a cancel, the next tick asks for the timer to stop, and the release that follows
    // queues nothing.
    EXPECT_EQ(pad.StarTick(), StarTimer::Stop);
    pad.StarReleased(WithinKey::Yes);
    EXPECT_TRUE(pad.PendingKeys().empty());
}

// The head is everything before the first p, and each later p starts a new part. Adjacent or
// trailing pauses give empty parts, and a leading p leaves the head empty.
TEST(PauseSplitTest, TheNumberKeepsThePartBeforeTheFirstPause) {
    struct Case {
        const char* number;
        const char* head;
        Keys parts;
    };
    const Case cases[] = {
        {"0101234", "0101234", {}},
        {"0101234p56", "0101234", {"56"}},
        {"12p34p5", "12", {"34", "5"}},
        {"12pp3", "12", {"", "3"}},
        {"12p", "12", {""}},
        {"p12", "", {"12"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const calls::PauseSplit split = calls::SplitAtPauses(c.number);
        EXPECT_EQ(split.head, c.head) << c.number;
        EXPECT_EQ(split.parts, c.parts) << c.number;
    }
}

TEST_F(DialPadTest, ACallTakesOnlyNumbersAKeySequenceDials) {
    struct Case {
        std::string number;
        bool taken;
        const char* toCall;
        Keys second;
    };
    // A number is taken when it has a head before any pause and at most 32 characters; a dash or a
    // space makes it refused. The head becomes the number to call, and the parts after the pauses
    // become the second list.
    const Case cases[] = {
        {"+82101234567", true, "+82101234567", {}},
        {"0101234p56p7", true, "0101234", {"56", "7"}},
        {"*23#", true, "*23#", {}},
        {std::string(32, '1'), true, "11111111111111111111111111111111", {}},
        {std::string(33, '1'), false, "", {}},
        {"", false, "", {}},
        {"p123", false, "", {}},
        {"010-1234", false, "", {}},
        {"010 1234", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A fresh pad for each case, so one case's prepared call cannot carry over into the next.
        DialPad fresh{{view, state, [](uint16_t) { return true; }}};
        EXPECT_EQ(fresh.PrepareCall(c.number), c.taken);
        EXPECT_EQ(fresh.NumberToCall(), c.toCall);
        EXPECT_EQ(fresh.SecondList(), c.second);
    }
}

// ResetForNewWorker clears the number and the waiting keys, turns input back on and drops the
// pad's status-text bit.
TEST_F(DialPadTest, ANewWorkerFindsThePadEmptyAndTakingKeys) {
    pad.KeyCarriedOut(0x31);
    pad.KeyPress(0x32, KeySource::Button);
    pad.DisableInput();
    pad.ResetForNewWorker();
    EXPECT_EQ(pad.Number(), "");
    EXPECT_TRUE(pad.PendingKeys().empty());
    EXPECT_TRUE(pad.InputEnabled());
    EXPECT_FALSE(OwnsText());
}

}  // namespace
