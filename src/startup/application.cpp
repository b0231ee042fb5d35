#include "startup/application.h"

#include <filesystem>

#include "log/debug_log.h"
#include "modem/port_search.h"
#include "platform/executable_path.h"
#include "platform/named_mutex.h"
#include "platform/window_endpoint.h"
#include "settings/settings_file.h"
#include "startup/program_folder.h"

namespace app {

namespace {

constexpr const char* kBoxTitle = "Zanto";
constexpr const char* kModemNotConnected = "모뎀이 연결되지 않았습니다.";
constexpr const char* kNoDatabaseFile = "DB파일이 없습니다.";

}  // namespace

CCorbelApp::CCorbelApp(AppShell& shell, std::string programFolder)
    : shell_(shell), programFolder_(std::move(programFolder)) {
    if (programFolder_.empty()) programFolder_ = platform::ExecutableFolder();
    if (programFolder_.back() != '/') programFolder_ += '/';
}

bool CCorbelApp::InitInstance() {
    Run();
    return false;
}

StartupOutcome CCorbelApp::Run() {
    shell_.CreateDebugScreen();
    platform::MessageBoxService& boxes = shell_.MessageBoxes();

    diagPort_ = zlink::FindDiagPort(boxes, driverServiceIndex_);
    if (diagPort_ == zlink::kPortNotFound) {
        boxes.Show(kModemNotConnected, kBoxTitle, platform::MessageIcon::Error);
        shell_.DestroyDebugScreen();
        return StartupOutcome::NoModem;
    }

    // An installed program works in the user's own folder (program_folder.h).
    programFolder_ = PrepareProgramFolder(programFolder_, UserProgramFolder());
    settings::Write(settings::kProgramFolder, programFolder_);

    // The database is an SQLite file delivered beside the program; start-up
    // only checks that it is there.
    databasePath_ = programFolder_ + kDatabaseFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(databasePath_, ec)) {
        boxes.Show(kNoDatabaseFile, kBoxTitle, platform::MessageIcon::Error);
        shell_.DestroyDebugScreen();
        return StartupOutcome::NoDatabase;
    }

    platform::NamedMutex instance(kInstanceMutexName);
    if (instance.AlreadyExisted()) {
        // The running instance opens its endpoint once its title is set; one
        // that is still initialising has none, and nothing is activated.
        platform::SendMessageToWindow(kMainWindowTitle, {kMsgShowWindow, 0, 0});
        shell_.DestroyDebugScreen();
        return StartupOutcome::SecondInstance;
    }

    DebugLog(LEVEL_ST, "start: diag port COM%d, service %d, folder %s", diagPort_,
             driverServiceIndex_, programFolder_.c_str());
    shell_.RunMainWindow(*this);

    instance.Close();
    shell_.DestroyDebugScreen();
    return StartupOutcome::Ran;
}

}  // namespace app
