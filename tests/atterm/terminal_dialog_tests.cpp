// The AT terminal's window against the simulator's AT port.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "atterm/at_port.h"
#include "gui/atterm/edit_ex.h"
#include "gui/atterm/terminal_dialog.h"
#include "link/comm_port.h"
#include "modem_simulator.h"
#include "platform/registry.h"
#include "support/recording_message_boxes.h"
#include "support/simulated_modem.h"
#include "support/temp_machine_root.h"

namespace atterm {
namespace {

namespace fs = std::filesystem;

// The text the dialog appends when a command fails: a line break, then the error message.
const std::string kError = "\r\nCOMMAND ERROR";

class TerminalDialogTest : public ::testing::Test {
  protected:
    void StartModem() {
        std::string error;
        ASSERT_TRUE(modem_.Start(error)) << error;
    }
    // Looks up the COM number the simulator gave the AT-command interface, using that interface's
    // enum value as the index.
    int AtComNumber() const {
        return (*simulator_.ComNumbers())[static_cast<size_t>(zsim::UsbInterface::AtCommands)];
    }
    // The dialog gets the recording message boxes, so any notice it shows is recorded for the test
    // to check.
    void OpenDialog() {
        dialog_ = std::make_unique<TerminalDialog>(&boxes_);
        dialog_->show();
    }

    // Controls are found by object name, so renaming them in the dialog breaks these lookups.
    QLineEdit* CommandEdit() const { return dialog_->findChild<QLineEdit*>("commandEdit"); }
    QPushButton* Button(const char* name) const { return dialog_->findChild<QPushButton*>(name); }
    CEditEx* Pane() const { return dialog_->findChild<CEditEx*>("outputPane"); }

    // Sends the way a user does: puts the text in the command line, then clicks Send.
    void Send(const QString& command) {
        CommandEdit()->setText(command);
        Button("sendButton")->click();
    }

    // Simulates model 8832 with its control channel off. root_ and simulator_ are references taken
    // from this member, so it must be declared before them.
    testsupport::SimulatedModem modem_{*zsim::ProductModelFor("8832"),
                                       zsim::ControlChannel::Disabled};
    testsupport::TempMachineRoot& root_ = modem_.Root();
    zsim::ModemSimulator& simulator_ = modem_.Simulator();
    testsupport::RecordingMessageBoxes boxes_;
    std::unique_ptr<TerminalDialog> dialog_;
};

TEST_F(TerminalDialogTest, AtShowsTheEchoAndOkAndEmptiesTheCommandLine) {
    StartModem();
    OpenDialog();
    ASSERT_TRUE(dialog_->PortOpened());
    Send("AT");
    EXPECT_EQ(dialog_->Output(), "AT\r\r\nOK\r\n");
    // The pane shows the display form of the raw output, with the carriage returns folded away.
    EXPECT_EQ(Pane()->toPlainText(), "AT\nOK\n");
    EXPECT_TRUE(CommandEdit()->text().isEmpty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(TerminalDialogTest, TheEnterKeySendsTheLine) {
    StartModem();
    OpenDialog();
    CommandEdit()->setText("AT+CGMI");
    QTest::keyClick(CommandEdit(), Qt::Key_Return);
    // Return in the command line sends the line the same way the button does and also empties it.
    EXPECT_EQ(dialog_->Output(), "AT+CGMI\r\r\nVELMORA\r\n\r\nOK\r\n");
    EXPECT_TRUE(CommandEdit()->text().isEmpty());
}

TEST_F(TerminalDialogTest, AnEmptyLineSendsNothingAndChangesNothing) {
    StartModem();
    OpenDialog();
    Send("AT");
    // The pane's text is saved so the test can check that an empty send leaves it untouched.
    const QString shown = Pane()->toPlainText();
    Send("");
    EXPECT_EQ(dialog_->Output(), "AT\r\r\nOK\r\n");
    EXPECT_EQ(Pane()->toPlainText(), shown);
}

TEST_F(TerminalDialogTest, SendsAppendAndClearEmptiesTheOutput) {
    StartModem();
    OpenDialog();
    Send("AT");
    // The simulator answers the unknown command with ERROR, and that answer is appended after the
    // first one rather than replacing it.
    Send("ATX9");
    EXPECT_EQ(dialog_->Output(), "AT\r\r\nOK\r\nATX9\r\r\nERROR\r\n");
    EXPECT_EQ(Pane()->toPlainText(), "AT\nOK\nATX9\nERROR\n");

    Button("clearButton")->click();
    EXPECT_EQ(dialog_->Output(), "");
    EXPECT_EQ(Pane()->toPlainText(), "");
    // After Clear, the output starts again from the next answer.
    Send("AT");
    EXPECT_EQ(dialog_->Output(), "AT\r\r\nOK\r\n");
}

TEST_F(TerminalDialogTest, TheEndOfALongOutputStaysInView) {
    StartModem();
    OpenDialog();
    // Thirty answers give the pane enough lines to scroll, and the view must then sit at the
    // scroll bar's maximum.
    for (int i = 0; i < 30; ++i) Send("AT");
    QScrollBar* bar = Pane()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(TerminalDialogTest, WithoutAModemEachSendAppendsTheErrorOnce) {
    // No modem is started, so opening finds no port.
    OpenDialog();
    EXPECT_FALSE(dialog_->PortOpened());
    EXPECT_TRUE(boxes_.Shown().empty());  // no modem is not an unreadable list
    Send("AT");
    EXPECT_EQ(dialog_->Output(), kError);
    Send("ATI");
    // Each failed send appends the error text once more.
    EXPECT_EQ(dialog_->Output(), kError + kError);
    EXPECT_EQ(Pane()->toPlainText(), "\nCOMMAND ERROR\nCOMMAND ERROR");
    EXPECT_TRUE(CommandEdit()->text().isEmpty());
}

TEST_F(TerminalDialogTest, APortHeldByTheMainProgramIsRefused) {
    StartModem();
    zlink::CCommPort zanto;  // the main program's AT set-up holding the port
    zanto.SetEventMask(zlink::kEventCharacterReceived);
    zanto.SetPortNumber(AtComNumber());
    ASSERT_TRUE(zanto.OpenPort());

    OpenDialog();
    EXPECT_FALSE(dialog_->PortOpened());
    // Even with the port refused, a send appends the error text.
    Send("AT");
    EXPECT_EQ(dialog_->Output(), kError);
    EXPECT_TRUE(zanto.IsOpen());
    EXPECT_EQ(zanto.QueuedBytes(), 0u);  // the modem got no line to echo
}

TEST_F(TerminalDialogTest, TheAboutEntryDoesNothing) {
    StartModem();
    OpenDialog();
    Send("AT");
    // The about entry lives in the window's system menu and is found by object name.
    QAction* about = dialog_->SystemMenu()->findChild<QAction*>("aboutEntry");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QString::fromUtf8("Brisel 정보(&A)..."));
    // Counting top-level widgets before and after the trigger shows that it opens no window.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    about->trigger();
    // Lets any queued reaction to the trigger run before the count is taken.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_EQ(dialog_->Output(), "AT\r\r\nOK\r\n");
    EXPECT_TRUE(dialog_->isVisible());
    // The system-command handler must answer true for 16, 17 and 31 and false for 15, 32 and
    // 0xF060.
    for (int command : {16, 17, 31}) EXPECT_TRUE(dialog_->OnSysCommand(command)) << command;
    for (int command : {15, 32, 0xF060}) EXPECT_FALSE(dialog_->OnSysCommand(command)) << command;
}

TEST_F(TerminalDialogTest, TheWindowFollowsItsTemplate) {
    OpenDialog();
    EXPECT_EQ(dialog_->windowTitle(), "Brisel");
    EXPECT_EQ(Pane()->TextColour(), QColor(255, 255, 255));
    // The pane's background colour is (0, 0, 1), not (0, 0, 0).
    EXPECT_EQ(Pane()->BackgroundColour(), QColor(0, 0, 1));
    EXPECT_TRUE(Pane()->isReadOnly());
    EXPECT_EQ(Pane()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(Button("sendButton")->isDefault());
    // Every control inside the dialog, none overlapping another.
    const QWidget* controls[] = {CommandEdit(), Button("sendButton"), Button("clearButton"),
                                 Pane()};
    // Every pair is compared in both orders, and a control is skipped only against itself.
    for (const QWidget* a : controls) {
        EXPECT_TRUE(dialog_->rect().contains(a->geometry())) << a->objectName().toStdString();
        for (const QWidget* b : controls) {
            if (a == b) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " " << b->objectName().toStdString();
        }
    }
}

TEST_F(TerminalDialogTest, ClosingTheWindowReleasesThePort) {
    StartModem();
    OpenDialog();
    ASSERT_TRUE(dialog_->PortOpened());
    // reject() ends the dialog, and a fresh CCommPort must then be able to open the same port.
    dialog_->reject();
    zlink::CCommPort next;
    next.SetEventMask(zlink::kEventCharacterReceived);
    next.SetPortNumber(AtComNumber());
    EXPECT_TRUE(next.OpenPort());
}

// Whether process `pid` holds the lock of the device `path` (/proc/locks:
// "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF").
bool ProcessLocks(pid_t pid, const fs::path& path) {
    // Matches the lock by the device's inode, the field after the last colon of the lock's
    // location; only FLOCK entries owned by pid count.
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0) return false;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, owner, where;
        fields >> id >> kind >> mode >> access >> owner >> where;
        if (kind != "FLOCK" || owner != std::to_string(pid)) continue;
        const size_t colon = where.rfind(':');
        if (colon != std::string::npos &&
            std::stoull(where.substr(colon + 1)) == static_cast<unsigned long long>(device.st_ino))
            return true;
    }
    return false;
}

// Another running Brisel holds the AT port: a second terminal (or the main
// program) cannot take it, also where the system would let a privileged
// process open the device anyway; once that program ends the port is free.
TEST_F(TerminalDialogTest, APortHeldByAnotherProgramIsRefused) {
    StartModem();
    const fs::path tty = *simulator_.TtyPath(zsim::UsbInterface::AtCommands);
    // The child runs the real program with this test's machine root in its environment. _exit(127)
    // runs only if execl fails, so the child never returns into the test.
    const pid_t brisel = ::fork();
    if (brisel == 0) {
        // The environment names this machine root and the offscreen platform.
        ::setenv(platform::kMachineRootVariable, root_.Path().c_str(), 1);
        ::execl(BRISEL_PROGRAM, "Brisel", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(brisel, 0);
    // Polls every 20 ms, for at most 30 s, until the program has locked the AT device, since it
    // opens the port some time after it starts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ProcessLocks(brisel, tty) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool held = ProcessLocks(brisel, tty);

    // The second open is tried while the other process still holds the lock, and it is closed at
    // once.
    AtPort second;
    const bool secondOpened = second.Open(boxes_);
    second.Close();

    ::kill(brisel, SIGTERM);
    int status = 0;
    ::waitpid(brisel, &status, 0);
    // These checks come only after the child has been killed and reaped, so a failed check cannot
    // leave the other program running.
    ASSERT_TRUE(held) << "Brisel did not open the AT port";
    EXPECT_FALSE(secondOpened);

    // Once that process has ended, its lock is gone and a new port opens.
    AtPort afterwards;
    EXPECT_TRUE(afterwards.Open(boxes_));
}

}  // namespace
}  // namespace atterm
