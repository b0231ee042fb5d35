// Shared pieces of the main window tests: a machine root and a program
// folder (database and logo) per test, the application's start-up run with
// the main window handed to the test, and a simulator-backed variant.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "gui/main_window/main_window.h"
#include "gui/shell/qt_message_box.h"
#include "ras/dial_service.h"
#include "startup/application.h"
#include "support/temp_machine_root.h"

namespace zsim {
class ModemSimulator;
}

namespace mwtest {

inline constexpr int kWaitMs = 30000;

// A program folder: HSDPA.mdb made from the delivered schema and, when the
// build has made one, the logo file.
class ProgramFolder {
  public:
    ProgramFolder();
    ~ProgramFolder();
    const std::string& Path() const { return path_; }
    std::string DatabasePath() const { return path_ + "HSDPA.mdb"; }
    // Runs SQL on the database; fails the test on an error.
    void Exec(const std::string& sql) const;
    // The number of rows `sql` ("SELECT COUNT(*) ...") counts.
    int Count(const std::string& sql) const;

  private:
    std::string path_;
};

class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // The whole start-up, with the main window handed to `body`; the window
    // is destroyed when `body` returns.
    app::StartupOutcome RunWindow(
        const std::function<void(app::CCorbelDlg&)>& body,
        app::CSystemTray::TrayHost trayHost = app::CSystemTray::TrayHost::Detect);
    // A main window made without the start-up: not initialised, no
    // database path. Lives until the next MakeWindow or the end of the test.
    app::CCorbelDlg& MakeWindow(
        app::CSystemTray::TrayHost trayHost = app::CSystemTray::TrayHost::Detect);
    // The modem's diagnostic interface registered with no device behind it.
    void RegisterModemWithoutDevice();

    testsupport::TempMachineRoot root_;
    ProgramFolder folder_;
    // The dial-up service the windows get; nullptr: the machine root's own.
    ras::DialService* dialService_ = nullptr;

  private:
    class Shell;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<app::CCorbelApp> app_;
    std::unique_ptr<app::CCorbelDlg> window_;
};

// With the simulated modem plugged into the test's machine root.
class SimulatorWindowTest : public MainWindowTest {
  protected:
    SimulatorWindowTest();
    ~SimulatorWindowTest() override;
    void SetUp() override;
    void UsePreset(const std::string& name);

    std::unique_ptr<zsim::ModemSimulator> simulator_;
};

// Processes events until `done` holds or `timeoutMs` passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);

// The control with number `id` (its object name).
template <typename T>
T* Control(QWidget& window, int id) {
    return window.findChild<T*>(QString::number(id));
}

// The bitmap a picture control shows (0 when none was set).
int PictureBitmap(QWidget& window, int id);

// Writes the window's picture, shaped like the window, to the build's
// screenshots folder as <name>.png.
void SaveScreenshot(QWidget& window, const QString& name);

// Answers the next modal box (any QDialog) with `act` once one is up; the
// box's text (message boxes) goes to `seenText`.
void AnswerNextBox(QString* seenText, std::function<void(QWidget*)> act = {});

}  // namespace mwtest
