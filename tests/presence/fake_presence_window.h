// The main window as the presence watch and the power events see it, for
// tests: records what was asked; a cancelled modal box closes at once.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "presence/presence_window.h"

namespace presencetest {

class FakePresenceWindow : public presence::PresenceWindow {
  public:
    std::atomic<bool> minimised{false};
    std::atomic<bool> modalBoxOpen{false};
    // Runs inside ExitSequence (a test stops the session there).
    std::function<void()> onExit;
    // Runs inside CancelModalBox before the box closes.
    std::function<void()> onCancel;

    bool IsMinimisedToTray() override { return minimised.load(); }
    bool ModalBoxOpen() override { return modalBoxOpen.load(); }
    void CancelModalBox() override {
        Record("CancelModalBox");
        if (onCancel) onCancel();
        modalBoxOpen.store(false);
    }
    void MinimiseToTray() override {
        Record("MinimiseToTray");
        minimised.store(true);
    }
    void RestoreFromTray() override {
        Record("RestoreFromTray");
        minimised.store(false);
    }
    void ExitSequence() override {
        Record("ExitSequence");
        if (onExit) onExit();
    }
    void Repaint() override { Record("Repaint"); }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : Calls()) n += c == call;
        return n;
    }

  private:
    void Record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace presencetest
