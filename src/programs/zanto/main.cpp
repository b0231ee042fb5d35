// Zanto: the desktop companion of the USB HSDPA/WCDMA modem.
#include <QApplication>
#include <cstring>

#include "gui/shell/qt_app_shell.h"
#include "platform/machine_root.h"
#include "startup/application.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The machine root is decided once, before any other thread runs.
    platform::UseMachineRoot(platform::MachineRoot::FromEnvironment());
    auto debugScreen = app::DebugScreenAtStart::Hidden;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--debug-screen") == 0)
            debugScreen = app::DebugScreenAtStart::Shown;

    app::QtAppShell shell(debugScreen);
    app::CCorbelApp application(shell);
    application.InitInstance();
    return 0;
}
