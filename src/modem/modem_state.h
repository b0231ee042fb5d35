// The per-modem state the main window keeps, as plain data of the engine.
// The worker writes most of it and other threads read it: single values are
// atomics, records are copied in and out under one lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

#include "modem/message_calls.h"
#include "modem/secret_codes.h"
#include "platform/event.h"
#include "modem/work_ids.h"

namespace modem {

inline constexpr size_t kOwnerNumberRecordSize = 43;
inline constexpr size_t kPlmnActRecordSize = 121;
inline constexpr size_t kSmspRecordSize = 36;
inline constexpr size_t kServiceTableRecordSize = 21;
inline constexpr size_t kFplmnRecordSize = 64;
inline constexpr size_t kProviderNameSize = 17;
inline constexpr size_t kPlmnListRecordSize = 174;
inline constexpr uint8_t kUsimTypeNotReported = 0xFF;

// The modal box the main window shows (the modem's removal may cancel it).
enum class ModalMarker : int { None = 0, SmsCentre = 1, PhoneBook = 4, PinDialog = 5 };

// Bits of ModemState::modemInitFlags; all cleared when the worker restarts.
enum ModemInitFlag : uint32_t {
    kInitUsimPhoneBookRead = 0x04,
    kInitPhoneBookReadingDone = 0x08,
    kInitSmsCentreAccepted = 0x20,
};

// The limits of one phone book as the modem reports them; numbers are at
// most 32 characters in every phone book.
inline constexpr int kPhoneBookMaxNumberLength = 32;
struct PhoneBookCapacity {
    int totalSlots = 0;
    int usedSlots = 0;
    int maxNameLength = 0;
    int maxNumberLength = kPhoneBookMaxNumberLength;
};

struct FirmwareVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t third = 0;
};

// The radio settings the engineering page edits, as read from and written to
// the modem's non-volatile items.
struct EngineeringSettings {
    uint8_t forcedChannelMode = 0;
    uint8_t forcedChannelSecond = 0;
    uint32_t forcedChannelNumber = 0;
    uint16_t serviceDomain = 0;
    uint8_t securityMode = 0;  // bit 0 integrity, bit 1 ciphering, bit 2 fake security
    uint8_t forcedUeCategory = 0;
    uint8_t hsdpaSetting = 0;
};

// Bits of ModemState::engineeringReadMarks: which values have been read
// since the settings window last asked for them.
enum EngineeringReadMark : uint8_t {
    kReadServiceDomain = 0x01,
    kReadSecurityMode = 0x02,
    kReadUeCategory = 0x04,
    kReadHsdpa = 0x08,
    kReadForcedChannel = 0x10,
    kReadAllEngineering = 0x1F,
};

// Records the worker fills for the settings pages and the display.
struct ModemRecords {
    std::array<uint8_t, kOwnerNumberRecordSize> ownerNumber{};
    std::array<uint8_t, kPlmnActRecordSize> plmnAct{};
    std::array<uint8_t, kSmspRecordSize> smsp{};
    std::array<uint8_t, kServiceTableRecordSize> serviceTable{};
    std::array<uint8_t, kFplmnRecordSize> fplmn{};
    // The last network search's result (count and five entries).
    std::array<uint8_t, kPlmnListRecordSize> plmnList{};
    EngineeringSettings engineering;
    std::string providerName;  // at most 17 bytes
    FirmwareVersion firmware;
    std::tm clockBase{};
    bool clockBaseSet = false;
    PhoneBookCapacity usimPhoneBook;
    PhoneBookCapacity secondPhoneBook;
    // The message being submitted.
    SendSlot sendSlot;
};

struct ModemState {
    // The work item being run or about to run; DM_STOPPED when no worker runs.
    std::atomic<uint16_t> dmWork{DM_STOPPED};

    std::atomic<bool> usimPresent{false};
    std::atomic<int> ownNumberCount{0};
    std::atomic<int> usimNetworkClass{0};
    std::atomic<uint8_t> serviceFlags{0};
    std::atomic<int> smsMaxSlot{0};
    std::atomic<uint32_t> modemInitFlags{0};
    std::atomic<bool> invalidUsim{false};
    std::atomic<bool> apnSet{false};
    std::atomic<bool> smsReady{false};

    // Messages: SendState (SendProgress), the entry count of the last list
    // reply, the modem's count of new messages (new_sms_cnt of the status
    // reply) and whether the USIM box has been mirrored since it was last
    // dropped.
    std::atomic<int> sendState{kSendIdle};
    std::atomic<int> lastListCount{0};
    std::atomic<int> newMessageCount{0};
    std::atomic<bool> usimMessagesMirrored{false};
    // When the current submission went out and when its result is asked
    // for next (ModemClock milliseconds).
    std::atomic<uint64_t> submittedAtMs{0};
    std::atomic<uint64_t> nextResultPollMs{0};

    // What DM_SIM_READ learnt of the USIM type.
    std::atomic<bool> usimTypeReported{false};
    std::atomic<uint8_t> usimType{kUsimTypeNotReported};

    // From the status poll.
    std::atomic<int> lastRegistrationCause{0};
    std::atomic<int> lastSrvStatus{0};
    std::atomic<int> storedCallState{255};
    std::atomic<bool> showNetworkName{false};  // "plmnview"

    // Index of the driver service that listed the modem (5: none).
    std::atomic<int> driverServiceIndex{5};

    // Failure accounting of the main window.
    std::atomic<int> linkFailureCode{0};
    std::atomic<int> reconnectCount{0};
    std::atomic<int> ownerNumberRetries{0};

    std::atomic<ModalMarker> modalMarker{ModalMarker::None};

    // Device presence and power events: the watch's state (1 watching, 253
    // modem removed, 255 stop requested, 0 not watching), the suspend and
    // resume marks (cleared by every worker start), and the device-removal
    // event, pulsed when the worker or the dial-up thread has stopped.
    std::atomic<int> presenceState{0};
    std::atomic<bool> suspendHandled{false};
    std::atomic<bool> resumeHandled{false};
    platform::Event deviceRemoval{platform::ResetMode::Manual};
    std::atomic<bool> dialPadOpen{false};
    std::atomic<bool> twoCallWindowOpen{false};

    // The engineering view shows its own status text (the status display
    // leaves StatusText alone while it is set).
    std::atomic<bool> engineeringViewShown{false};

    // Owners of the status text besides the status display: bit 0 the
    // engineering view, bit 1 the dial-up thread while it connects or
    // closes, bit 2 the dial pad while it shows a number. While any bit is
    // set ShowIndicator leaves the text alone.
    std::atomic<uint8_t> textOwnership{0};
    // The dial-up thread's state: 4 idle, 1 dialling, 2 connected.
    std::atomic<int> rasState{4};
    // False from the start of a network search until one completes: the
    // network mode then shows no network and the signal 0.
    std::atomic<bool> networkListValid{true};
    // "plmnmaual": the user chose the network by hand.
    std::atomic<bool> manualNetworkSelection{false};
    // The entry of plmnList chosen by hand; DM_SET_PLMN_SEL sends its digits
    // with the selection mode (manualNetworkSelection: 1, else 0).
    std::atomic<uint8_t> chosenPlmnEntry{0};
    // EngineeringReadMark bits; the settings button clears them before it
    // queues the reads.
    std::atomic<uint8_t> engineeringReadMarks{0};

    SecretCodes codes;

    ModemRecords Records() const {
        std::lock_guard lock(recordsMutex_);
        return records_;
    }
    template <typename Fn>
    void UpdateRecords(Fn&& fn) {
        std::lock_guard lock(recordsMutex_);
        fn(records_);
    }

  private:
    mutable std::mutex recordsMutex_;
    ModemRecords records_;
};

}  // namespace modem
