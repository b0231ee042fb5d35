// A worker on fakes with a temporary settings file, and the 0xD2 replies the
// USIM tests script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modem/work_items.h"
#include "modem_fakes.h"
#include "platform/private_profile.h"
#include "support/temp_machine_root.h"

namespace simtest {

using modemtest::Bytes;
using modemtest::Reply;
using modemtest::ScriptedLink;

inline const Bytes kCardStateRequest = {0xD2, 0x00, 0x00};

inline Bytes D2Prefix(uint16_t subCommand) {
    return {0xD2, static_cast<uint8_t>(subCommand & 0xFF), static_cast<uint8_t>(subCommand >> 8)};
}

inline ScriptedLink::Answer CardStateReply(uint8_t uimstat, uint8_t lockState, uint8_t retryCount) {
    return {0, Reply(0xD2, 0x0000, 0, {0x00, uimstat, lockState, retryCount})};
}

inline ScriptedLink::Answer CodeReply(uint16_t subCommand, uint8_t sw1, uint8_t sw2,
                                      uint8_t attemptsLeft, uint16_t status = 0) {
    return {0, Reply(0xD2, subCommand, status, {sw1, sw2, attemptsLeft})};
}

inline const ScriptedLink::Answer kTimeout{3, {}};

// A value of the settings file, or "<absent>".
inline std::string IniValue(const char* section, const char* key = "num") {
    return platform::profile::GetPrivateProfileString(section, key, "<absent>", 256, "HSDPA.INI");
}

class SimTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    modemtest::WorkerFixture f;

    // Runs one worker item as the worker would, without choosing the next
    // one, so that the queue shows what the item left there.
    void RunItem(uint16_t work) {
        f.worker.SetDmWork(work);
        f.worker.Local().reply.fill(0);
        modem::WorkItemFn item = modem::FindWorkItem(work);
        ASSERT_NE(item, nullptr) << "no item for " << work;
        item(f.worker);
    }

    std::vector<uint16_t> QueueContents() {
        return f.worker.Queue().Locked(
            [](auto& items) { return std::vector<uint16_t>(items.begin(), items.end()); });
    }

    // Requests sent with the given family and sub-command.
    std::vector<Bytes> RequestsFor(uint16_t subCommand) const {
        std::vector<Bytes> out;
        const Bytes prefix = D2Prefix(subCommand);
        for (const Bytes& request : f.link.Requests())
            if (request.size() >= 3 && std::equal(prefix.begin(), prefix.end(), request.begin()))
                out.push_back(request);
        return out;
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : f.view.Boxes()) texts.push_back(box.text);
        return texts;
    }
};

}  // namespace simtest
