// Zanto: the desktop companion of the USB HSDPA/WCDMA modem.
#include <QApplication>
#include <cstring>

#include "startup/application.h"
#include "gui/shell/qt_app_shell.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    auto debugScreen = app::DebugScreenAtStart::Hidden;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--debug-screen") == 0)
            debugScreen = app::DebugScreenAtStart::Shown;

    app::QtAppShell shell(debugScreen);
    app::CCorbelApp application(shell);
    application.InitInstance();
    return 0;
}
