/*
 * Fixtures for the main-window tests, in three layers. ProgramFolder makes a temporary program
 * folder whose SQLite database is built from the schema file, and copies in the logo when one
 * exists. MainWindowTest writes that folder into the settings, then either runs the whole
 * application through Shell, which builds the main window and hands it to the test body, or builds
 * an application and window directly with MakeWindow. SimulatorWindowTest adds a modem simulator
 * started in SetUp and stopped on destruction. The free helpers poll with the event loop running,
 * read picture ids, save screenshots and answer the next modal box.
 */
#include "gui/main_window_fixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QBitmap>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modem_simulator.h"
#include "scenario_presets.h"
#include "settings/settings_file.h"
#include "support/temp_machine_root.h"

namespace mwtest {

namespace fs = std::filesystem;

ProgramFolder::ProgramFolder() {
    std::string tmpl = (fs::temp_directory_path() / "zanto-mainwindow-XXXXXX").string();
    // mkdtemp replaces the XXXXXX with unique characters and creates the folder. The trailing "/"
    // lets later names be appended by plain concatenation.
    path_ = std::string(::mkdtemp(tmpl.data())) + "/";
    std::ifstream schemaFile(ZANTO_SCHEMA_FILE);
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    Exec(schema.str());
    std::error_code ec;
    const fs::path logo = fs::path(ZANTO_BIN_DIR) / "Zantologo.bmp";
    // The logo is copied only if it exists. Copy errors land in ec and are ignored.
    if (fs::exists(logo, ec)) fs::copy_file(logo, path_ + "Zantologo.bmp", ec);
}

ProgramFolder::~ProgramFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// An open failure ends only this function through ASSERT. The error text from sqlite3_exec is
// freed with sqlite3_free, which also accepts nullptr.
void ProgramFolder::Exec(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the integer in the first column of the first row. The result stays -1 when the open or
// prepare fails, or when the statement yields no row.
int ProgramFolder::Count(const std::string& sql) const {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open(DatabasePath().c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The start-up's windows, with the main window handed to the test body.
class MainWindowTest::Shell : public app::AppShell {
  public:
    std::function<void(app::CCorbelDlg&)> body;
    app::CSystemTray::TrayHost trayHost = app::CSystemTray::TrayHost::Detect;
    ras::DialService* dialService = nullptr;

    void CreateDebugScreen() override {}
    void DestroyDebugScreen() override {}
    platform::MessageBoxService& MessageBoxes() override { return boxes_; }
    // The window lives on this stack frame. It is destroyed as soon as the body returns, and then
    // the application's run goes on.
    void RunMainWindow(app::CCorbelApp& application) override {
        app::CCorbelDlg window(application, nullptr, trayHost, dialService);
        if (body) body(window);
    }

  private:
    app::QtMessageBoxService boxes_;
};

// The program folder goes into the settings before any application or window is created, so both
// read it.
MainWindowTest::MainWindowTest() : shell_(std::make_unique<Shell>()) {
    settings::Write(settings::kProgramFolder, folder_.Path());
}

MainWindowTest::~MainWindowTest() = default;

app::StartupOutcome MainWindowTest::RunWindow(const std::function<void(app::CCorbelDlg&)>& body,
                                              app::CSystemTray::TrayHost trayHost) {
    // These fields are copied at each call. A dialService_ set in a constructor or in SetUp
    // therefore reaches the window, as long as it is set before RunWindow.
    shell_->body = body;
    shell_->trayHost = trayHost;
    shell_->dialService = dialService_;
    app::CCorbelApp application(*shell_, folder_.Path());
    return application.Run();
}

app::CCorbelDlg& MainWindowTest::MakeWindow(app::CSystemTray::TrayHost trayHost) {
    window_.reset();  // a window made before goes first: it uses its app object
    app_ = std::make_unique<app::CCorbelApp>(*shell_, folder_.Path());
    window_ = std::make_unique<app::CCorbelDlg>(*app_, nullptr, trayHost, dialService_);
    return *window_;
}

void MainWindowTest::RegisterModemWithoutDevice() {
    testsupport::RegisterInterface(2, 0, "MI_02", "COM7");
}

SimulatorWindowTest::SimulatorWindowTest() = default;
// Only a SetUp that got far enough to create the simulator leaves one to stop.
SimulatorWindowTest::~SimulatorWindowTest() {
    if (simulator_) simulator_->Stop();
}

void SimulatorWindowTest::SetUp() {
    simulator_ = std::make_unique<zsim::ModemSimulator>();
    std::string error;
    ASSERT_TRUE(simulator_->Start(root_.Root(), error)) << error;
}

void SimulatorWindowTest::UsePreset(const std::string& name) {
    const std::optional<zsim::ScenarioData> preset = zsim::ScenarioPreset(name);
    ASSERT_TRUE(preset) << "no preset " << name;
    // The preset replaces the simulator's whole state; it is not merged with what was there.
    simulator_->State().Replace(*preset);
}

// qWaitFor keeps processing events while it polls. That lets queued window and timer work run
// until done is true or the timeout passes.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

int PictureBitmap(QWidget& window, int id) {
    auto* picture = Control<QLabel>(window, id);
    // Returns -1 when no label has this id.
    return picture ? picture->property("bitmapId").toInt() : -1;
}

void SaveScreenshot(QWidget& window, const QString& name) {
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!window.mask().isEmpty()) {
        // The picture of the window as the desktop sees it: outside its
        // shape nothing.
        QImage shaped(image.size(), QImage::Format_ARGB32);
        shaped.fill(Qt::transparent);
        QPainter painter(&shaped);
        painter.setClipRegion(window.mask());
        painter.drawImage(0, 0, image);
        painter.end();
        image = shaped;
    }
    QDir().mkpath(ZANTO_SCREENSHOT_DIR);
    image.save(QStringLiteral(ZANTO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

void AnswerNextBox(QString* seenText, std::function<void(QWidget*)> act) {
    // The timer has no parent. Every 20 ms it checks for a modal widget, and once it finds one it
    // runs act, or accepts the dialog when act is empty. It then stops and deletes itself, so it
    // answers exactly one box and must be armed before the code that opens that box runs.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, seenText, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && seenText) *seenText = box->text();
        if (act)
            act(modal);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

}  // namespace mwtest
