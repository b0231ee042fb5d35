/*
 * Drives CCommPort against a pseudo-terminal modem: claiming and releasing the device, refused and
 * repeated opens, line configuration before and after open, reads and writes, receive-queue
 * overrun, event-character notices in notify mode and a hang-up of the far end. Each test gets a
 * fresh temporary machine root, a PtyModem and a closed port prepared for the modem's COM number.
 * Bytes reach the port asynchronously, so tests read only after Deliver or after the owner's event
 * fires, never straight after Send.
 */
#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <memory>

#include "link/comm_port.h"
#include "link_test_support.h"
#include "platform/com_names.h"
#include "platform/event.h"
#include "pty_fixture.h"
#include "support/temp_machine_root.h"

namespace {

using namespace zlink;
using linktest::Bytes;
using linktest::PrepareDiagPort;
using linktest::WaitUntil;

class CommPortTest : public ::testing::Test {
  protected:
    // Runs before every test body, so tests can call OpenPort on port_ directly; tests that build
    // their own port prepare it the same way.
    void SetUp() override { PrepareDiagPort(port_, modem_.ComNumber()); }

    // The modem sends `bytes`; true once all of them sit in the port's queue.
    bool Deliver(const Bytes& bytes) {
        // Counting from the current queue length keeps bytes already queued from satisfying the
        // wait, and the check is equality: with 2 bytes queued and 3 sent it waits for exactly 5.
        const size_t before = port_.QueuedBytes();
        return modem_.Send(bytes) &&
               WaitUntil([&] { return port_.QueuedBytes() == before + bytes.size(); });
    }

    // Members are destroyed in reverse order, so port_ goes before the modem and the machine root
    // that named its device.
    testsupport::TempMachineRoot root_;
    linktest::PtyModem modem_;
    CCommPort port_;
};

// Records the event-character notices of a notify-mode port.
class RecordingOwner : public CommPortOwner {
  public:
    // The notice comes from another thread while the test blocks in Wait, hence the atomic fields;
    // notified is set last so a woken test already sees handle, param and count.
    void OnEventCharacter(int portHandle, intptr_t lParam) override {
        handle = portHandle;
        param = lParam;
        ++count;
        notified.Set();
    }
    std::atomic<int> handle{-1};
    std::atomic<intptr_t> param{0};
    std::atomic<int> count{0};
    platform::Event notified{platform::ResetMode::Auto};
};

// The device must not be claimed twice, neither by the same object nor by a second CCommPort on
// the same COM number, and the refusals must not disturb the open port, which keeps its handle and
// still reads the three delivered bytes.
TEST_F(CommPortTest, SecondOpenIsRefusedAndLeavesThePortWorking) {
    ASSERT_TRUE(port_.OpenPort());
    const int handle = port_.PortHandle();

    EXPECT_FALSE(port_.OpenPort());
    CCommPort other;
    PrepareDiagPort(other, modem_.ComNumber());
    EXPECT_FALSE(other.OpenPort()) << "the device is opened without sharing";
    EXPECT_FALSE(other.IsOpen());

    EXPECT_TRUE(port_.IsOpen());
    EXPECT_EQ(port_.PortHandle(), handle);
    ASSERT_TRUE(Deliver({0x01, 0x02, 0x03}));
    uint8_t buffer[8];
    EXPECT_EQ(port_.ReadData(buffer, sizeof buffer), 3u);
}

// Each case yields an unusable COM number: none defined, one naming a path that does not exist,
// and one naming /dev/null, which opens but is no terminal. Every failure must leave the port
// closed with handle -1.
TEST_F(CommPortTest, OpenFailsCleanlyWithoutAUsableDevice) {
    struct Case {
        const char* name;
        std::function<int()> defineNumber;
    };
    const Case cases[] = {
        {"no COM name", [] { return platform::FreeComNumber(platform::CurrentMachineRoot(), 3); }},
        {"COM name of a missing device",
         [] {
             const int n = platform::FreeComNumber(platform::CurrentMachineRoot(), 3);
             platform::DefineComName(platform::CurrentMachineRoot(), n, "/dev/pts/no-such-terminal");
             return n;
         }},
        {"COM name of a device that is no terminal",
         [] {
             const int n = platform::FreeComNumber(platform::CurrentMachineRoot(), 3);
             platform::DefineComName(platform::CurrentMachineRoot(), n, "/dev/null");
             return n;
         }},
    };
    for (const Case& c : cases) {
        CCommPort port;
        PrepareDiagPort(port, c.defineNumber());
        EXPECT_FALSE(port.OpenPort()) << c.name;
        EXPECT_FALSE(port.IsOpen()) << c.name;
        EXPECT_EQ(port.PortHandle(), -1) << c.name;
    }
}

TEST_F(CommPortTest, RefusedLineSettingsReleaseTheDevice) {
    // 12345 has no termios speed constant, so opening must fail; the later open at 115200 shows
    // the failed attempt released what it had claimed.
    port_.SetBaudRate(12345);  // no terminal speed for it
    EXPECT_FALSE(port_.OpenPort());
    EXPECT_FALSE(port_.IsOpen());

    port_.SetBaudRate(115200);
    EXPECT_TRUE(port_.OpenPort()) << "the failed open must not keep the device claimed";
}

TEST_F(CommPortTest, CloseWhenClosedDoesNothing) {
    // Closing a never-opened port and closing twice after an open must both be harmless and leave
    // the handle at -1.
    port_.ClosePort();
    EXPECT_FALSE(port_.IsOpen());
    ASSERT_TRUE(port_.OpenPort());
    port_.ClosePort();
    port_.ClosePort();
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.PortHandle(), -1);
}

TEST_F(CommPortTest, ReopensAnyNumberOfTimes) {
    // Each round sends its own number as the single byte, so a byte left over from an earlier
    // round, or a monitor that did not restart, shows up as a wrong value or a failed Deliver.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(port_.OpenPort()) << round;
        ASSERT_TRUE(Deliver({static_cast<uint8_t>(round)})) << round;
        uint8_t byte = 0xFF;
        ASSERT_EQ(port_.ReadData(&byte, 1), 1u);
        EXPECT_EQ(byte, round);
        port_.ClosePort();
        ASSERT_FALSE(port_.IsOpen());
    }
}

TEST_F(CommPortTest, MonitorThreadAnnouncesItsStart) {
    linktest::LogCapture log;
    ASSERT_TRUE(port_.OpenPort());
    // The monitor starts asynchronously, so the capture is polled for the start message before its
    // line is checked for the level tag and source file name.
    ASSERT_TRUE(WaitUntil([&] { return log.Find("Moniter Thread Proc start") >= 0; }));
    const std::string line = log.Lines()[log.Find("Moniter Thread Proc start")];
    EXPECT_NE(line.find("LEVEL_ST"), std::string::npos) << line;
    EXPECT_NE(line.find("monitor_thread.cpp"), std::string::npos) << line;
}

TEST_F(CommPortTest, DestroyingAnOpenPortReleasesTheDevice) {
    {
        CCommPort scoped;
        PrepareDiagPort(scoped, modem_.ComNumber());
        ASSERT_TRUE(scoped.OpenPort());
    }
    EXPECT_TRUE(port_.OpenPort());
}

TEST_F(CommPortTest, ConfigureLineIsStoredWhileClosedAndAppliedWhenOpen) {
    // While closed, ConfigureLine reports failure yet stores the settings; SetBaudRate then
    // replaces the stored 9600, and the open applies 57600 as a raw 8-bit line without parity or
    // flow control, read back from the slave side.
    EXPECT_FALSE(port_.ConfigureLine(0x0A, 9600, 8, 0, 0)) << "no device to accept it";
    EXPECT_EQ(port_.Line().eventCharacter, 0x0A);
    EXPECT_EQ(port_.Line().baudRate, 9600u);

    port_.SetBaudRate(57600);
    ASSERT_TRUE(port_.OpenPort());
    termios tio{};
    ASSERT_EQ(tcgetattr(modem_.SlaveFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B57600) << "the open uses the port settings";
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(port_.Line().eventCharacter, 0x0A) << "the stored event character is kept";

    // A pseudo-terminal keeps 8 data bits without parity whatever it is told;
    // a format the device did not take is reported as refused.
    struct Format {
        uint32_t baud;
        uint8_t byteSize, parity, stopBits;
        bool accepted;
        tcflag_t stopBit;
        speed_t speed;
    };
    const Format formats[] = {
        {9600, 8, 0, 2, true, CSTOPB, B9600}, {19200, 8, 0, 0, true, 0, B19200},
        {19200, 8, 1, 0, false, 0, 0},   // the pty drops the parity
        {115200, 7, 0, 0, false, 0, 0},  // the pty keeps 8 data bits
        {115200, 8, 0, 1, false, 0, 0},  // 1.5 stop bits need five data bits
        {115200, 9, 0, 0, false, 0, 0},       {115200, 8, 7, 0, false, 0, 0},
        {12345, 8, 0, 0, false, 0, 0},
    };
    for (const Format& f : formats) {
        // Every row reconfigures the open port with event character 0x7E; only accepted rows are
        // read back, since a refused row says nothing about what the device now holds.
        const bool accepted = port_.ConfigureLine(0x7E, f.baud, f.byteSize, f.parity, f.stopBits);
        EXPECT_EQ(accepted, f.accepted)
            << f.baud << " " << int(f.byteSize) << " " << int(f.parity) << " " << int(f.stopBits);
        if (!accepted) continue;
        ASSERT_EQ(tcgetattr(modem_.SlaveFd(), &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), f.speed);
        EXPECT_EQ(tio.c_cflag & CSTOPB, f.stopBit);
    }
}

TEST_F(CommPortTest, ReadDataTakesWhatIsQueuedWithoutWaiting) {
    ASSERT_TRUE(port_.OpenPort());
    Bytes sent(30);
    // The 30 distinct values 0, 7, ..., 203 make a misordered or partial read visible.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(Deliver(sent));

    Bytes buffer(kReceiveBufferSize);
    ASSERT_EQ(port_.ReadData(buffer.data(), buffer.size()), 30u);
    buffer.resize(30);
    EXPECT_EQ(buffer, sent);

    buffer.resize(kReceiveBufferSize);
    // With the queue drained the read returns 0 at once rather than waiting for data.
    EXPECT_EQ(port_.ReadData(buffer.data(), buffer.size()), 0u);

    ASSERT_TRUE(Deliver({1, 2, 3, 4, 5}));
    // Five queued, capacity 2: the read takes 2 and the next read the other 3, so a short read
    // leaves the rest queued.
    EXPECT_EQ(port_.ReadData(buffer.data(), 2), 2u) << "never more than the capacity";
    EXPECT_EQ(port_.ReadData(buffer.data(), buffer.size()), 3u);
}

TEST_F(CommPortTest, WriteDataReachesTheDevice) {
    const Bytes nothing;
    EXPECT_EQ(port_.WriteData(nothing.data(), 0), 0u);
    // The data includes line-end and flow-control characters a cooked terminal would translate or
    // act on; ReadUntil collects until the final 0xFF, giving up after 5000 ms.
    const Bytes data{0x7E, 0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF};
    EXPECT_EQ(port_.WriteData(data.data(), data.size()), 0u) << "closed";

    ASSERT_TRUE(port_.OpenPort());
    EXPECT_EQ(port_.WriteData(data.data(), data.size()), data.size());
    EXPECT_EQ(modem_.ReadUntil(0xFF, 5000), data) << "bytes pass untranslated";
}

TEST_F(CommPortTest, QueueOverflowMakesTheNextReadReportNothingAndDropWhatWasQueued) {
    RecordingOwner owner;  // outlives the port's open period
    CCommPort port(NotifyMode::On);
    port.SetOwner(&owner);
    PrepareDiagPort(port, modem_.ComNumber());
    ASSERT_TRUE(port.OpenPort());

    // kReceiveQueueSize + 900 bytes cannot all be queued, so this forces an overrun.
    Bytes flood(kReceiveQueueSize + 900, 0x01);
    flood.push_back(0x7E);  // the notice tells us the monitor has handled all of it
    ASSERT_TRUE(modem_.Send(flood));
    ASSERT_TRUE(owner.notified.Wait(5000));

    Bytes buffer(kReceiveBufferSize);
    EXPECT_EQ(port.ReadData(buffer.data(), buffer.size()), 0u) << "the overrun is reported";
    EXPECT_EQ(port.QueuedBytes(), 0u) << "stale bytes would overrun every later reply";
    port.SignalReplyDone();

    // The queue has room again: the next message arrives whole.
    ASSERT_TRUE(modem_.Send({0x41, 0x42, 0x7E}));
    ASSERT_TRUE(owner.notified.Wait(5000));
    EXPECT_EQ(port.ReadData(buffer.data(), buffer.size()), 3u);
    EXPECT_EQ(buffer[0], 0x41);
}

TEST_F(CommPortTest, NotifyModeHandsTheEventCharacterToTheOwner) {
    RecordingOwner owner;  // outlives the port's open period
    CCommPort port(NotifyMode::On);
    port.SetOwner(&owner);
    PrepareDiagPort(port, modem_.ComNumber());
    ASSERT_TRUE(port.OpenPort());

    ASSERT_TRUE(modem_.Send({0x41, 0x42, 0x7E}));
    ASSERT_TRUE(owner.notified.Wait(5000));
    // The notice carries the handle PortHandle returns and kEventCharacterLParam, and the event
    // character stays queued: all three bytes are read.
    EXPECT_EQ(owner.handle.load(), port.PortHandle());
    EXPECT_EQ(owner.param.load(), kEventCharacterLParam);
    uint8_t buffer[16];
    EXPECT_EQ(port.ReadData(buffer, sizeof buffer), 3u);
    port.SignalReplyDone();
}

TEST_F(CommPortTest, HangUpStopsTheMonitorWithoutSpinning) {
    ASSERT_TRUE(port_.OpenPort());
    ASSERT_TRUE(Deliver({0x01, 0x02}));

    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    // Closing the master hangs up the slave the port holds. Process CPU time covers every thread,
    // so a monitor looping on the dead descriptor would use most of the 500 ms sleep; under 250 ms
    // shows it is not spinning.
    modem_.CloseMaster();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double cpuMs =
        (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 250.0) << "the monitor thread must not spin on a dead device";

    uint8_t buffer[16];
    // After the hang-up reads and writes return 0, yet the port stays open until ClosePort.
    EXPECT_EQ(port_.ReadData(buffer, sizeof buffer), 0u) << "the loss is a line error";
    const uint8_t data[] = {0x01};
    EXPECT_EQ(port_.WriteData(data, 1), 0u);
    EXPECT_TRUE(port_.IsOpen());
    port_.ClosePort();  // returns: the monitor waits for exactly this
    EXPECT_FALSE(port_.IsOpen());
}

}  // namespace
