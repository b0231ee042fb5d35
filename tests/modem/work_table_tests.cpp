// The work table against the lists it replaces: what PostDmWork accepts,
// the names logged, and which identifiers the worker and SubDmFunction run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "modem/work_ids.h"
#include "modem/work_items.h"

namespace {

using namespace modem;

// The accepted identifiers as written down for PostDmWork.
bool AcceptedAsListed(uint32_t w, bool dialPadOpen) {
    auto in = [w](uint32_t low, uint32_t high) { return w >= low && w <= high; };
    if (w == 4) return dialPadOpen;
    return in(1, 6) || w == 8 || w == 9 || w == 16 || w == 23 || in(26, 28) || in(33, 64) ||
           w == 67 || in(69, 75) || in(77, 80) || in(148, 150) || w == 4095 || in(0x8001, 0x8008) ||
           in(0x800A, 0x8010) || w == 0xFFF1 || w == 0xFFF2;
}

TEST(WorkTableTest, PostDmWorkAcceptsExactlyTheListedIdentifiers) {
    for (bool dialPadOpen : {false, true})
        for (uint32_t w = 0; w <= 0xFFFF; ++w)
            ASSERT_EQ(IsAcceptedWork(static_cast<uint16_t>(w), dialPadOpen),
                      AcceptedAsListed(w, dialPadOpen))
                << "identifier " << w << (dialPadOpen ? " with" : " without") << " the dial pad";
}

TEST(WorkTableTest, NamesComeFromTheTableAndUnnamedOnesReadAsTheirNumber) {
    const struct {
        uint16_t work;
        const char* name;
    } cases[] = {
        {DM_STATUS, "DM_STATUS"},
        {DM_GET_SERVICE, "DM_GET_SERVICE"},
        {DM_SIM_REAL, "DM_SIM_REAL"},
        {DM_DEVICE_NULL, "DM_DEVICE_NULL"},
        {DM_PBOOK_INFO, "DM_PBOOK_INFO"},
        {2, "DM_0x0002"},
        {10, "DM_0x000A"},
        {0x8009, "DM_0x8009"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(WorkName(c.work)), c.name) << c.work;
}

TEST(WorkTableTest, ItemsAndSubFunctionsAreWhereTheWorkerLooksForThem) {
    // The start-up order and the USIM reads run as items.
    for (uint16_t work :
         {DM_GET_ETC, DM_GET_SERVICE, DM_SIM_STATUS, DM_SIM_READ, DM_SMS_INFO, DM_GET_OWNER_NUM,
          DM_GET_INFO_VER, DM_GET_EFSMSP_STARTUP, DM_STATUS_CHECK, DM_GET_TIME, DM_STATUS,
          DM_SET_APN, DM_SET_SMS, DM_SET_POWER_RESET, DM_SMS_SEND, DM_SMS_INSPECTED,
          DM_VOICE_CALL, DM_PAD_KEY})
        EXPECT_NE(FindWorkItem(work), nullptr) << WorkName(work);
    // Control values are the loop's own; accepted identifiers without an item
    // end the worker through the fatal path.
    for (uint16_t work :
         std::initializer_list<uint16_t>{DM_STOP_WORK, DM_WAIT_WORK, DM_STOPPED, DM_END_WORK,
                                         DM_DEVICE_NULL, 2, 6, DM_SMS_REMOVENVALL, 10})
        EXPECT_EQ(FindWorkItem(work), nullptr) << WorkName(work);
    for (uint16_t work : {DM_SIM_STATUS, DM_SIM_VERIFY, DM_SIM_REAL, DM_SET_APN, DM_SMS_INFO,
                          DM_SET_SMS, DM_CALL_SWAP, DM_SMS_SEND, DM_SMS_GET_LIST, DM_SMS_WRITE, DM_SMS_REMOVEALL,
                          DM_SMS_ONE_READ, DM_PBOOK_READ, DM_PBOOK_WRITE})
        EXPECT_NE(FindSubFunction(work), nullptr) << WorkName(work);
    EXPECT_EQ(FindSubFunction(DM_STATUS), nullptr);
}

}  // namespace
