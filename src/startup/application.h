// The application object of Zanto: decides whether the program may run at
// all (modem attached, database file present, no other instance) and then
// runs the main window.
#pragma once

#include <memory>
#include <string>

#include "platform/message_box.h"

namespace app {

inline constexpr const char* kProductName = "Zanto";
inline constexpr const char* kMainWindowTitle = "Zanto USB Modem";
inline constexpr const char* kInstanceMutexName = "quillon_WCDMA_process";
inline constexpr const char* kDatabaseFileName = "HSDPA.mdb";
inline constexpr unsigned kMsgShowWindow = 0x5FC;

class CCorbelApp;

// The windows that start-up needs; the Qt side provides them.
class AppShell {
  public:
    virtual ~AppShell() = default;
    // The debug screen, created hidden; the shell also sets the log state the
    // program starts with (mask 0, writing suspended).
    virtual void CreateDebugScreen() = 0;
    virtual void DestroyDebugScreen() = 0;
    virtual platform::MessageBoxService& MessageBoxes() = 0;
    // Constructs the main window and runs it modally; returns when it closes.
    virtual void RunMainWindow(CCorbelApp& app) = 0;
};

enum class StartupOutcome {
    UnusableRoot,  // the machine root cannot be used: told, with the folder and why
    NoModem,
    NoDatabase,
    SecondInstance,
    InstanceLockFailed,  // whether another instance runs cannot be known: told, and ended
    Ran,
};

// The boxes start-up shows for an unusable machine root and for a
// single-instance lock that could not be taken; `problem` is a
// FolderProblem's description.
std::string UnusableRootText(const std::string& root, const std::string& problem);
std::string InstanceLockFailedText(const std::string& problem);

class CCorbelApp {
  public:
    // `programFolder` ends with "/"; empty means the running executable's
    // folder. An installed one is replaced by the user's program folder at
    // start (program_folder.h).
    explicit CCorbelApp(AppShell& shell, std::string programFolder = {});

    // The whole start-up and the main window's life; always false, so that
    // the process ends when it returns.
    bool InitInstance();
    // The same, telling which way it ended.
    StartupOutcome Run();

    int DiagPort() const { return diagPort_; }
    int DriverServiceIndex() const { return driverServiceIndex_; }
    int& DriverServiceIndexRef() { return driverServiceIndex_; }
    const std::string& ProgramFolder() const { return programFolder_; }
    const std::string& DatabasePath() const { return databasePath_; }

  private:
    AppShell& shell_;
    std::string programFolder_;
    std::string databasePath_;
    int diagPort_ = -1;
    int driverServiceIndex_ = 5;
};

}  // namespace app
