#include "startup/application.h"

#include <filesystem>

#include "log/debug_log.h"
#include "modem/port_search.h"
#include "platform/executable_path.h"
#include "platform/machine_root.h"
#include "platform/named_mutex.h"
#include "platform/root_check.h"
#include "platform/window_endpoint.h"
#include "settings/settings_file.h"
#include "startup/program_folder.h"

namespace app {

namespace {

constexpr const char* kBoxTitle = "Zanto";
constexpr const char* kModemNotConnected = "모뎀이 연결되지 않았습니다.";
constexpr const char* kNoDatabaseFile = "DB파일이 없습니다.";

}  // namespace

std::string UnusableRootText(const std::string& root, const std::string& problem) {
    return "Zanto의 머신 루트 폴더를 사용할 수 없어 프로그램을 시작할 수 없습니다.\n\n"
           "머신 루트: " +
           root + "\n" + problem +
           "\n\n다른 폴더는 환경 변수 ZANTO_MACHINE_ROOT로 지정할 수 있습니다.";
}

std::string InstanceLockFailedText(const std::string& problem) {
    return "이미 실행 중인 Zanto가 있는지 확인할 수 없어 프로그램을 시작할 수 없습니다.\n\n"
           "잠금 파일 " +
           problem;
}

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

    // Before anything reads the root: a root that cannot be used would
    // otherwise show up as "no modem" (an empty registry) or as no other
    // instance (a lock that cannot be taken).
    const std::filesystem::path root = platform::CurrentMachineRoot().Folder();
    if (auto problem = platform::CheckMachineRoot(root)) {
        boxes.Show(UnusableRootText(root.string(), problem->Describe()), kBoxTitle,
                   platform::MessageIcon::Error);
        shell_.DestroyDebugScreen();
        return StartupOutcome::UnusableRoot;
    }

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
    if (instance.State() == platform::MutexState::Failed) {
        // Not knowing is not "no other instance": two programs on one modem
        // would fight over its port.
        const platform::FolderProblem problem{instance.LockFile(), instance.Error()};
        boxes.Show(InstanceLockFailedText(problem.Describe()), kBoxTitle,
                   platform::MessageIcon::Error);
        shell_.DestroyDebugScreen();
        return StartupOutcome::InstanceLockFailed;
    }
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
