#include <cstdio>

#include "app/Application.h"
#include "app/DesktopSession.h"
#include "app/MainForm.h"
#include "math/FireUtils.h"
#include "render/FloatingPoint.h"

int main(int argc, char** argv)
{
    SeedRandom();
    MaskFloatingPointExceptions();
    // Qt chooses its platform when the application object is made.
    PreferX11InWaylandSession();
    if (X11WithoutDisplay()) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(NoDesktopSessionMessage(QStringLiteral("funkenreigen"))));
        return 1;
    }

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
