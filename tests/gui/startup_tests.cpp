// Start-up outcomes, run for real: in-process with the Qt windows (modal
// boxes answered through the application) and with a second Zanto process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "gui/main_window/main_window.h"
#include "gui/shell/qt_app_shell.h"
#include "platform/machine_root.h"
#include "platform/named_mutex.h"
#include "settings/settings_file.h"
#include "startup/application.h"
#include "startup/program_folder.h"
#include "support/temp_machine_root.h"

namespace {

namespace fs = std::filesystem;

// Holds what the answered message box showed, so the test can check it after Run() returns. The
// box is modal and blocks inside Run, so it cannot be inspected there.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Polls the GUI until `act` returns true (it is called on the GUI thread
// while a modal loop runs).
void WhenReady(std::function<bool()> act) {
    // The timer is created before the test calls Run, so it first fires from inside the event or
    // modal loop that Run starts. It polls every 20 ms until act succeeds, then stops and deletes
    // itself with deleteLater.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // act is captured by value because WhenReady returns long before the timer fires; capturing by
    // reference would leave it dangling.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (!act()) return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

// seen is captured by reference, so it must outlive the Run call that shows the box. Accepting the
// box ends its modal loop, which lets Run go on to return its outcome.
void AnswerNextBox(SeenBox& seen) {
    WhenReady([&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        seen = {box->text(), box->windowTitle(), box->icon()};
        box->accept();
        return true;
    });
}

// Matches on both class and exact title and returns the first such window. nullptr means no main
// window is open, which the failure tests use to show that none was created.
app::CCorbelDlg* MainWindowWithTitle() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<app::CCorbelDlg*>(w);
            dlg && dlg->windowTitle() == "Zanto USB Modem")
            return dlg;
    return nullptr;
}

// Each test gets a fresh program folder made by mkdtemp, which the destructor removes with
// everything under it, including data-home folders placed inside it.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        std::string tmpl = (fs::temp_directory_path() / "zanto-prog-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in tmpl's buffer in place. The trailing "/" lets tests build
        // paths by plain concatenation, as in programFolder + "HSDPA.mdb".
        programFolder = std::string(::mkdtemp(tmpl.data())) + "/";
    }
    ~StartupTest() override { fs::remove_all(programFolder); }

    // Other tests expect DiagPort 7 and DriverServiceIndex 2 after this registration, so changing
    // these arguments changes those expectations.
    void RegisterModem() { testsupport::RegisterInterface(2, 0, "MI_02", "COM7"); }
    void DeliverDatabase() { std::ofstream(programFolder + "HSDPA.mdb") << "db"; }

    testsupport::TempMachineRoot root;
    std::string programFolder;
};

// No lock file, no recorded folder and no main window: the modem check must come before the
// instance lock is taken and before the folder is saved in the settings.
TEST_F(StartupTest, NoModemShowsOnlyTheMessageAndCreatesNothing) {
    app::QtAppShell shell;
    app::CCorbelApp application(shell, programFolder);
    SeenBox box;
    // The answerer must be armed before Run, because Run blocks on the modal box until the box is
    // accepted.
    AnswerNextBox(box);

    EXPECT_EQ(application.Run(), app::StartupOutcome::NoModem);
    EXPECT_EQ(box.text, QString("모뎀이 연결되지 않았습니다."));
    EXPECT_EQ(box.title, QString("Zanto"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(
        fs::exists(platform::CurrentMachineRoot().Path() / "run" / "quillon_WCDMA_process.lock"));
    EXPECT_EQ(settings::Read(settings::kProgramFolder), "");
    EXPECT_EQ(MainWindowWithTitle(), nullptr);
}

TEST_F(StartupTest, MissingDatabaseIsReportedAfterTheFolderIsRecorded) {
    RegisterModem();
    app::QtAppShell shell;
    app::CCorbelApp application(shell, programFolder);
    SeenBox box;
    AnswerNextBox(box);

    EXPECT_EQ(application.Run(), app::StartupOutcome::NoDatabase);
    EXPECT_EQ(box.text, QString("DB파일이 없습니다."));
    EXPECT_EQ(box.title, QString("Zanto"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // The folder is already in the settings even though the database is missing, so recording it
    // happens before the database check.
    EXPECT_EQ(settings::Read(settings::kProgramFolder), programFolder);
    EXPECT_EQ(application.DiagPort(), 7);
    EXPECT_EQ(application.DriverServiceIndex(), 2);
}

TEST_F(StartupTest, RunsTheMainWindowUntilItCloses) {
    RegisterModem();
    DeliverDatabase();
    app::QtAppShell shell;
    app::CCorbelApp application(shell, programFolder);
    bool sawWindow = false;
    WhenReady([&] {
        app::CCorbelDlg* window = MainWindowWithTitle();
        if (!window) return false;
        sawWindow = true;
        // Rejecting the main window closes it, which ends Run with the Ran outcome.
        window->reject();
        return true;
    });

    EXPECT_EQ(application.Run(), app::StartupOutcome::Ran);
    EXPECT_TRUE(sawWindow);
    const std::string dir = settings::Read(settings::kProgramFolder);
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(application.DatabasePath(), programFolder + "HSDPA.mdb");
}

TEST_F(StartupTest, AnInstalledProgramRunsOnTheUsersCopyOfTheDatabase) {
    RegisterModem();
    DeliverDatabase();
    // With the installed marker present, the program is expected to work from a copy under
    // XDG_DATA_HOME/zanto/program/ rather than from the program folder.
    std::ofstream(programFolder + app::kInstalledMarker) << "";
    const std::string dataHome = programFolder + "data-home";
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

    app::QtAppShell shell;
    app::CCorbelApp application(shell, programFolder);
    WhenReady([&] {
        app::CCorbelDlg* window = MainWindowWithTitle();
        if (window) window->reject();
        return window != nullptr;
    });
    EXPECT_EQ(application.Run(), app::StartupOutcome::Ran);
    // The caller's XDG_DATA_HOME is restored, or unset if it had none, right after Run and before
    // the checks, so later tests see the original environment.
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    const std::string userFolder = dataHome + "/zanto/program/";
    EXPECT_EQ(settings::Read(settings::kProgramFolder), userFolder);
    EXPECT_EQ(application.DatabasePath(), userFolder + "HSDPA.mdb");
    // symlink_status does not follow links, so a symlink to the program folder's database would
    // fail here; the copy must be a real file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(userFolder + "HSDPA.mdb")));
}

// The offscreen platform lets the child run without a display. Passing the current machine root
// makes both processes compete for the same lock. The caller owns and must delete the returned
// process.
QProcess* StartSecondZanto() {
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(platform::kMachineRootVariable,
               QString::fromStdString(platform::CurrentMachineRoot().Folder().string()));
    process->setProcessEnvironment(env);
    process->start(QString(ZANTO_BIN_DIR) + "/Zanto", {});
    return process;
}

TEST_F(StartupTest, SecondStartBringsTheFirstToTheFrontAndLeaves) {
    RegisterModem();
    DeliverDatabase();
    app::QtAppShell shell;
    app::CCorbelApp application(shell, programFolder);
    int secondExitCode = -1;
    bool restored = false;
    WhenReady([&] {
        app::CCorbelDlg* window = MainWindowWithTitle();
        if (!window) return false;
        // The window is minimised first, so that being visible and not minimised later can only
        // come from the second start's request.
        window->showMinimized();
        QProcess* second = StartSecondZanto();
        second->waitForFinished(20000);
        // -2 marks a child still running after the 20 s wait, and -1 means this code never ran.
        // Either fails the check for exit code 0.
        secondExitCode = second->state() == QProcess::NotRunning ? second->exitCode() : -2;
        delete second;
        // A nested poller waits until the window has counted a show request. window is copied into
        // it because the outer lambda's locals end when it returns true.
        WhenReady([&restored, window] {
            if (window->ShowRequests() == 0) return false;
            restored = !window->isMinimized() && window->isVisible();
            window->reject();
            return true;
        });
        return true;
    });

    EXPECT_EQ(application.Run(), app::StartupOutcome::Ran);
    EXPECT_EQ(secondExitCode, 0);
    EXPECT_TRUE(restored);
}

// Only the named mutex is held in this process, with no titled window, which stands in for a first
// instance still starting. The second process must still leave normally with code 0.
TEST_F(StartupTest, SecondStartWhileTheFirstInitialisesEndsSilently) {
    RegisterModem();
    // The first instance holds the mutex but has no titled window yet.
    platform::NamedMutex first("quillon_WCDMA_process");
    ASSERT_FALSE(first.AlreadyExisted());
    QProcess* second = StartSecondZanto();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    delete second;
}

TEST_F(StartupTest, AStaleLockOfADeadProcessDoesNotBlockAStart) {
    {
        platform::NamedMutex holder("quillon_WCDMA_process");
        ASSERT_FALSE(holder.AlreadyExisted());
    }  // released as a dying process releases it; the lock file stays behind
    EXPECT_TRUE(
        fs::exists(platform::CurrentMachineRoot().Path() / "run" / "quillon_WCDMA_process.lock"));
    platform::NamedMutex again("quillon_WCDMA_process");
    EXPECT_FALSE(again.AlreadyExisted());
}

// A root the program cannot use is told as what it is, naming the folder,
// before anything reads it: not as a missing modem, and nothing is created.
TEST_F(StartupTest, AnUnusableMachineRootIsToldWithItsFolderAndNothingElseRuns) {
    const fs::path base = root.Path();
    // Each case gives a root to use, the folder the box must name as failing, and the reason text
    // the box must contain.
    const struct {
        const char* name;
        fs::path machineRoot;
        fs::path named;  // the folder the box names as failing
        const char* reason;
    } cases[] = {
        {"the root is a file", base / "plain-file", base / "plain-file", "폴더가 아닙니다"},
        {"the root lies under a file", base / "plain-file" / "machine", base / "plain-file",
         "폴더가 아닙니다"},
        {"the run folder is a file", base / "with-run-file", base / "with-run-file" / "run",
         "폴더가 아닙니다"},
    };
    // These lines build the layout the cases point at: a plain file where a folder is expected,
    // and a "run" entry that is a file next to a real "windows" folder.
    std::ofstream(base / "plain-file") << "x";
    fs::create_directories(base / "with-run-file" / "windows");
    std::ofstream(base / "with-run-file" / "run") << "x";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UseMachineRoot(platform::MachineRoot(c.machineRoot));
        app::QtAppShell shell;
        app::CCorbelApp application(shell, programFolder);
        SeenBox box;
        AnswerNextBox(box);
        EXPECT_EQ(application.Run(), app::StartupOutcome::UnusableRoot);
        EXPECT_EQ(box.title, QString("Zanto"));
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_TRUE(box.text.contains(QString::fromStdString(c.machineRoot.string())))
            << box.text.toStdString();
        // The failing folder followed by ": " shows the box names the exact path. For the nested
        // case this is the file, not the requested root.
        EXPECT_TRUE(box.text.contains(QString::fromStdString(c.named.string() + ": ")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.reason))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QString("모뎀이 연결되지 않았습니다.")));
        EXPECT_EQ(application.DiagPort(), -1);
        EXPECT_EQ(MainWindowWithTitle(), nullptr);
    }
    platform::UseMachineRoot(platform::MachineRoot(base));
}

// Failing to take the single-instance lock is not "no other instance": the
// start is refused with the lock file and the reason, and no window opens.
TEST_F(StartupTest, ALockThatCannotBeTakenRefusesTheStart) {
    RegisterModem();
    DeliverDatabase();
    const fs::path lockFile =
        platform::CurrentMachineRoot().RunDir() / "quillon_WCDMA_process.lock";
    // A directory at the lock file's path makes opening it fail with EISDIR. The scoped mutex
    // confirms this is reported as Failed, not as AlreadyExisted, and it is gone again before the
    // application tries the same lock.
    fs::create_directory(lockFile);
    {
        platform::NamedMutex mutex("quillon_WCDMA_process");
        EXPECT_EQ(mutex.State(), platform::MutexState::Failed);
        EXPECT_FALSE(mutex.AlreadyExisted());
        EXPECT_EQ(mutex.Error(), EISDIR);
        EXPECT_EQ(mutex.LockFile(), lockFile);
    }
    app::QtAppShell shell;
    app::CCorbelApp application(shell, programFolder);
    SeenBox box;
    AnswerNextBox(box);
    EXPECT_EQ(application.Run(), app::StartupOutcome::InstanceLockFailed);
    EXPECT_EQ(box.title, QString("Zanto"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.contains(QString::fromStdString(lockFile.string() + ": ")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString("파일이 아니라 폴더입니다"))) << box.text.toStdString();
    EXPECT_EQ(MainWindowWithTitle(), nullptr);
}

}  // namespace
