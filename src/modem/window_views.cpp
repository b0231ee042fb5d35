#include "modem/window_views.h"

#include "log/debug_log.h"

namespace modem {

namespace {

class NoSettingsWindow final : public SettingsView {
  public:
    int64_t Send(uint32_t message, uint64_t wParam, int64_t) override {
        Log(message, wParam);
        return 0;
    }
    void Post(uint32_t message, uint64_t wParam, int64_t) override { Log(message, wParam); }

  private:
    // Send and Post share this one log line, so the log does not show which of the two carried the
    // message.
    static void Log(uint32_t message, uint64_t wParam) {
        DebugLog(LEVEL_DM, "settings window message 0x%X (%llu): no settings window", message,
                 static_cast<unsigned long long>(wParam));
    }
};

class NoMessagingWindow final : public MessagingView {
  public:
    void Post(uint32_t message, uint64_t wParam, int64_t) override {
        DebugLog(LEVEL_DM, "messaging window message 0x%X (%llu): no messaging window", message,
                 static_cast<unsigned long long>(wParam));
    }
};

// Nothing waits on a pad that does not exist.
class NoDialPad final : public DialPadView {
  public:
    std::optional<uint8_t> TakePendingKey() override { return std::nullopt; }
    std::string NumberToCall() override { return {}; }
    void KeyCarriedOut(uint8_t) override {}
    void CallRequestDone() override {}
    void ResetForNewWorker() override {}
};

}  // namespace

SettingsView& AbsentSettingsWindow() {
    static NoSettingsWindow window;
    return window;
}

MessagingView& AbsentMessagingWindow() {
    static NoMessagingWindow window;
    return window;
}

DialPadView& AbsentDialPad() {
    static NoDialPad pad;
    return pad;
}

}  // namespace modem
