// A modem session on a fresh machine root, with the modem registered under
// driver service 2, a scripted link, an in-memory dial-up service, a fake
// window and the device-presence thread in its slot. The worker is stepped
// by the test (Threading::Manual).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "dialup/fake_dial_service.h"
#include "modem/modem_fakes.h"
#include "platform/registry.h"
#include "presence/device_presence_thread.h"
#include "presence/fake_presence_window.h"
#include "presence/presence_state.h"
#include "session/modem_session.h"
#include "settings/settings_file.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace presencetest {

inline constexpr int kServiceIndex = 2;
inline constexpr const char* kWatchedKey =
    "SYSTEM\\CurrentControlSet\\Services\\vmusbser8832\\Enum";

// Polls until `done`; a guard of 20 s keeps a broken run from hanging.
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Short waits: the tests never sleep through the real ones.
inline presence::PresenceTimings ShortTimings() {
    presence::PresenceTimings t;
    t.removalTimeoutMs = 60000;
    t.removalSettleMs = 1;
    t.modalBoxStepMs = 50;
    t.stopPassMs = 5000;  // woken early by the device-removal event
    t.reloadSettleMs = 1;
    t.restartRetryMs = 1;
    return t;
}

class PresenceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::RegisterInterface(kServiceIndex, 0, "MI_02", "COM4");
        settings::Write(settings::kProgramFolder, root.Path().string() + "/");
    }

    void MakeSession(presence::PresenceTimings timings = ShortTimings(),
                     int serviceIndex = kServiceIndex) {
        session::SessionEnvironment env{view, boxes,        clock, modem::Threading::Manual,
                                        "",   serviceIndex, &link};
        env.dialService = &service;
        env.dialUpTimings = {2, 1, 5000, 2000};
        session = std::make_unique<session::ModemSession>(env);
        auto thread = std::make_unique<presence::DevicePresenceThread>(
            presence::PresenceEnvironment{*session, window, nullptr, timings});
        presence = thread.get();
        session->Attach(session::SessionSlot::DevicePresence, std::move(thread));
        session->Prepare();
    }

    void SetCount(uint32_t count) {
        platform::reg::Key key;
        ASSERT_EQ(platform::reg::OpenKey(nullptr, kWatchedKey, platform::reg::kAllAccess, key),
                  platform::reg::kSuccess);
        ASSERT_EQ(platform::reg::SetDword(key, "Count", count), platform::reg::kSuccess);
    }

    // The worker takes DM_DEVICE_NULL as the presence thread asks.
    void RunWorkerToItsEnd() {
        for (int i = 0; i < 20 && session->Worker().Step(); ++i) {
        }
    }

    int Presence() const { return session->State().presenceState.load(); }
    bool Called(const std::string& call) const {
        for (const std::string& c : view.Calls())
            if (c == call) return true;
        return false;
    }
    int CountCalls(const std::string& call) const {
        int n = 0;
        for (const std::string& c : view.Calls()) n += c == call;
        return n;
    }

    testsupport::TempMachineRoot root;
    modemtest::FakeView view;
    testsupport::RecordingMessageBoxes boxes;
    modemtest::FakeClock clock;
    modemtest::ScriptedLink link;
    dialuptest::FakeDialService service;
    FakePresenceWindow window;
    std::unique_ptr<session::ModemSession> session;
    presence::DevicePresenceThread* presence = nullptr;
};

}  // namespace presencetest
