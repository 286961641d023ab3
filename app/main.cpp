#include <QByteArray>
#include <QtGlobal>

#include "app/Application.h"
#include "app/MainForm.h"
#include "math/FireUtils.h"
#include "render/FloatingPoint.h"

namespace {

// The scene is a native GLX window with native panels stacked above it, which only X11 gives.
// In a Wayland session Qt would go for Wayland, so there the program asks for X11 (XWayland)
// unless the user has chosen a platform.
void PreferX11InWaylandSession()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (waylandSession)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace

int main(int argc, char** argv)
{
    SeedRandom();
    MaskFloatingPointExceptions();
    // Qt chooses its platform when the application object is made.
    PreferX11InWaylandSession();

    // The program reads no command line: Qt sees the program's name alone, so none of its own
    // options (-platform, -style, ...) can be given either.
    static char fallbackName[] = "funkenreigen";
    char* programName = (argc > 0 && argv[0]) ? argv[0] : fallbackName;
    int appArgc = 1;
    char* appArgv[] = {programName, nullptr};
    TApplication application(appArgc, appArgv);

    TForm1 Form1;
    Form1.showMaximized();
    return application.exec();
}
