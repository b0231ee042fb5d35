// Brisel: a line-by-line terminal on the modem's AT port. It reads no
// settings file and stores nothing; it finds the AT port by itself.
#include <QApplication>

#include "gui/atterm/terminal_dialog.h"
#include "gui/atterm/terminal_icon.h"
#include "platform/machine_root.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The machine root is decided once, before any other thread runs.
    platform::UseMachineRoot(platform::MachineRoot::FromEnvironment());
    // The application's settings key; nothing is ever stored under it.
    QCoreApplication::setOrganizationName(
        QString::fromUtf8("로컬 응용 프로그램 마법사에서 생성한 응용 프로그램"));
    QCoreApplication::setApplicationName(QStringLiteral("Brisel"));
    QApplication::setWindowIcon(atterm::TerminalIcon());

    atterm::TerminalDialog dialog;
    dialog.exec();
    return 0;
}
