// The program's serial port object. It opens "\\.\COM%d" (a COM name of the
// machine root that stands for a tty), fixes the line settings, writes with a
// total time-out, and runs a monitor thread that is the only reader of the
// device: it moves what arrives into a 4096-byte receive queue and wakes a
// waiting transaction when the event character arrives. ReadData takes from
// that queue and never blocks. Transact (the framed request/reply exchange of
// the diagnostic interface) rides on top.
//
// No lock guards the object: one thread at a time runs transactions (the
// command worker's hand-over sees to that). The monitor thread meets a
// transaction only through replyEvent and replyDoneEvent (and the flag that
// says whether it waits for the latter, so that its doorbell rings only
// then).
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "link/frame_codec.h"
#include "link/line_settings.h"
#include "link/receive_queue.h"
#include "platform/event.h"

namespace zlink {

// The serial event "event character received", the only event the link uses.
inline constexpr uint16_t kEventCharacterReceived = 0x0002;
// What a notify-mode owner receives: message 0x5F4, wParam the port handle,
// lParam 4.
inline constexpr uint32_t kEventCharacterMessage = 0x5F4;
inline constexpr intptr_t kEventCharacterLParam = 4;

inline constexpr uint32_t kWriteTotalTimeoutMs = 5000;
// How long the monitor holds back the next wake-up while a reply is taken.
inline constexpr uint32_t kReplyDoneWaitMs = 3000;
inline constexpr uint32_t kNotifyReplyDoneWaitMs = 300;

// One read per transaction takes up to this much.
inline constexpr size_t kReceiveBufferSize = 10240;

// Result of Transact (one byte).
enum TransactResult : uint8_t {
    TR_OK = 0,            // the matching reply is in the caller's buffer
    TR_WRITE_FAILED = 1,  // nothing was written
    TR_READ_FAILED = 2,   // woken, but the read returned nothing
    TR_TIMEOUT = 3,       // no event character within the time-out
    TR_NO_MATCH = 4,      // data read, but no good frame with the command code
};

// Whether the monitor hands the event character to the owner (the terminal
// program) or to a waiting transaction (the main program).
enum class NotifyMode { Off, On };
enum class DtrLevel { Low, High };

struct CommSettings {
    int32_t baudRate = 115200;
    uint8_t byteSize = 8;
    uint8_t parity = static_cast<uint8_t>(Parity::None);
    int32_t portNumber = 1;
    uint8_t stopBits = static_cast<uint8_t>(StopBits::One);
    uint16_t eventMask = 0;  // every user sets it before opening
};

// Receives the event-character notice in notify mode (message 0x5F4).
class CommPortOwner {
  public:
    virtual ~CommPortOwner() = default;
    // Called on the monitor thread: hand the notice over and return; the
    // port must not be closed from here.
    virtual void OnEventCharacter(int portHandle, intptr_t lParam) = 0;
};

class CCommPort {
  public:
    // `programMode` is what every OpenPort starts with.
    explicit CCommPort(NotifyMode programMode = NotifyMode::Off);
    // Closes the port when it is still open.
    ~CCommPort();
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    void SetEventMask(uint16_t mask) { settings_.eventMask = mask; }
    void SetPortNumber(int number) { settings_.portNumber = number; }
    void SetBaudRate(int32_t baudRate) { settings_.baudRate = baudRate; }
    // The owner must outlive every open period it is set for.
    void SetOwner(CommPortOwner* owner) { owner_.store(owner); }
    // The terminal switches notify mode off again right after opening.
    void SetNotifyMode(NotifyMode mode) { notifyMode_.store(mode); }
    const CommSettings& Settings() const { return settings_; }
    // The line settings last written (or only stored while closed).
    const LineSettings& Line() const { return line_; }

    // Stores the values in the object's copy and, when open, writes them to
    // the device. False when not open or when the device refused them.
    bool ConfigureLine(uint8_t eventCharacter, uint32_t baudRate, uint8_t byteSize, uint8_t parity,
                       uint8_t stopBits);

    // False when already open, when the COM name or device is missing or
    // busy (held by this or another process), or when the line settings are
    // refused; then nothing stays open.
    bool OpenPort();
    // Ends the monitor thread and releases the device; nothing when closed.
    // Never call it from the monitor thread (the owner's notice).
    void ClosePort();
    bool IsOpen() const { return open_.load(); }
    // The descriptor of the open device (-1 when closed).
    int PortHandle() const { return fd_; }

    // Bytes written within the total time-out; 0 on failure.
    size_t WriteData(const uint8_t* data, size_t length);
    // Takes min(capacity, queued) bytes at once; 0 when nothing was queued or
    // a line error (overrun, lost device) was pending, which this clears
    // together with what was queued.
    size_t ReadData(uint8_t* buffer, size_t capacity);
    size_t QueuedBytes() const { return queue_.Queued(); }
    // Nothing when the stored DTR mode is handshake. Pseudo-terminals have
    // no modem lines; their refusal is ignored.
    void SetDtr(DtrLevel level);

    // A reply has been taken: lets the monitor signal the next event
    // character at once. Transact calls it; a notify-mode owner may too.
    void SignalReplyDone();

    // Drops what was received before (a late reply to an earlier request
    // cannot answer this one), frames `request` (command code first), writes
    // it, waits up to `timeoutMs` for the event character, reads once and
    // copies the first good frame with the request's command code into
    // `reply`. reply[0] is
    // 0xFF unless a reply was copied. Returns a TransactResult.
    uint8_t Transact(const uint8_t* request, size_t length, uint8_t* reply, size_t replyCapacity,
                     uint32_t timeoutMs);
    // Length of the packet the last TR_OK copied (0 after other results).
    size_t ReplyLength() const { return replyLength_; }

    // Unframed use of the port (text lines on the AT interface), outside
    // notify mode: ForgetEventCharacter before writing, WaitForEventCharacter
    // for the answer's event character (true when it came within the
    // time-out), ReadData to take what arrived, SignalReplyDone when done.
    void ForgetEventCharacter() { replyEvent_.Reset(); }
    bool WaitForEventCharacter(uint32_t timeoutMs) { return replyEvent_.Wait(timeoutMs); }

  private:
    void Purge();
    void DropReceived();
    void ReleaseDevice();
    void RingMonitor();

    // Monitor thread (monitor_thread.cpp).
    void MonitorThreadProc(uint16_t eventMask);
    bool WaitForSerialEvent(uint16_t eventMask);
    void WaitForReplyDone(uint32_t timeoutMs, uint16_t eventMask);
    bool PollDevice(int timeoutMs, uint16_t eventMask);
    bool DrainDevice(uint16_t eventMask);
    void MarkDeviceLost(const char* why);

    // Transaction parts (comm_port_transact.cpp).
    bool TakeMatchingReply(uint8_t command, const uint8_t* frame, size_t frameLength,
                           uint8_t* reply, size_t replyCapacity);

    const NotifyMode programMode_;
    CommSettings settings_;
    LineSettings line_;
    std::atomic<uint8_t> eventCharacter_{0};
    std::atomic<NotifyMode> notifyMode_{NotifyMode::Off};
    std::atomic<CommPortOwner*> owner_{nullptr};

    int fd_ = -1;
    dev_t device_ = 0;
    int wakeFd_ = -1;  // eventfd beside the device in the monitor's poll
    std::atomic<int> open_{0};
    std::thread monitor_;
    ReceiveQueue queue_;

    platform::Event replyEvent_{platform::ResetMode::Auto};
    platform::Event replyDoneEvent_{platform::ResetMode::Manual};
    platform::Event monitorEndedEvent_{platform::ResetMode::Manual};

    // Set by the monitor while it holds back an event until a reply is
    // taken: only then does SignalReplyDone ring its doorbell, so an idle
    // exchange costs the monitor one wake-up (the reply), not two. The
    // mutex makes "is it set / am I waiting" one step on both sides.
    std::mutex pauseMutex_;
    bool awaitingReplyDone_ = false;

    // Monitor thread only.
    bool deviceLost_ = false;
    bool eventHeld_ = false;  // an event character arrived while a reply was taken
    int emptyWakes_ = 0;

    std::array<uint8_t, kFrameBufferSize> frame_{};
    size_t frameLength_ = 0;
    std::array<uint8_t, kFrameBufferSize> replyPayload_{};
    size_t replyPayloadLength_ = 0;
    size_t replyLength_ = 0;
};

}  // namespace zlink
