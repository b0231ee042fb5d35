// The program's own serial link against the simulator: what the command
// worker's transactions see for each fault.
#include <gtest/gtest.h>

#include "link/comm_port.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

using LinkAgainstSimulatorTest = SimulatorTest;

// The program's CCommPort is opened on the simulator's diagnostic interface, with 0x7E as the
// event character. Each case arms at most one counted fault and runs one Transact against it.
TEST_F(LinkAgainstSimulatorTest, TransactionsSeeEachFaultAsFromARealModem) {
    zlink::CCommPort port;
    port.SetEventMask(zlink::kEventCharacterReceived);
    port.SetPortNumber(ComNumber(UsbInterface::Diagnostic));
    port.ConfigureLine(0x7E, 115200, 8, 0, 0);
    ASSERT_TRUE(port.OpenPort());

    struct Case {
        const char* name;
        std::optional<FaultKind> fault;
        int param;
        uint32_t timeoutMs;
        uint8_t result;
    };
    // Extra frames and a split write still end in TR_OK, a frame with a failing check gives
    // TR_NO_MATCH, and the no-reply case uses a 300 ms timeout so it ends in TR_TIMEOUT quickly.
    const Case cases[] = {
        {"clean", std::nullopt, 0, 3000, zlink::TR_OK},
        {"log packet first", FaultKind::LogPacketFirst, 0, 3000, zlink::TR_OK},
        {"message packet first", FaultKind::MsgPacketFirst, 0, 3000, zlink::TR_OK},
        {"lone flag first", FaultKind::LoneFlag, 0, 3000, zlink::TR_OK},
        {"split", FaultKind::Split, 200, 3000, zlink::TR_OK},
        {"bad FCS", FaultKind::BadFcs, 0, 3000, zlink::TR_NO_MATCH},
        {"no reply", FaultKind::NoReply, 0, 300, zlink::TR_TIMEOUT},
    };
    const uint8_t request[] = {0xCF, 0x18, 0x00};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) simulator_.Faults().Arm(*c.fault, Repeat::Counted, 1, c.param);
        // The buffer starts zeroed. After Transact, the first byte is 0xCF when the result is
        // TR_OK and 0xFF for the failing results, as the expectation below requires.
        uint8_t reply[1605] = {};
        EXPECT_EQ(port.Transact(request, sizeof request, reply, sizeof reply, c.timeoutMs),
                  c.result);
        EXPECT_EQ(reply[0], c.result == zlink::TR_OK ? 0xCF : 0xFF);
    }
    port.ClosePort();
}

}  // namespace
}  // namespace zsim::test
