/*
 * Decides by environment variables alone which platform Qt will load and whether it can start, so
 * the preference has to be applied before the check, and both before the application object
 * exists, because Qt reads QT_QPA_PLATFORM while constructing it.
 */
#include "app/DesktopSession.h"

#include <QByteArray>
#include <QtGlobal>

void PreferX11InWaylandSession()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Either sign is enough; the session type must match exactly, in lower case.
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                                qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (waylandSession)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

bool X11WithoutDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = platform.isEmpty() || platform == QByteArrayLiteral("xcb");
    // With only WAYLAND_DISPLAY set, the preference step has written "xcb", so this yields true;
    // "offscreen" yields false whatever DISPLAY holds.
    return x11 && qEnvironmentVariableIsEmpty("DISPLAY");
}

QString NoDesktopSessionMessage(const QString& programName)
{
    // A Wayland session without XWayland is a different fix from no session at all.
    const QString found = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                              ? QStringLiteral("found neither DISPLAY nor WAYLAND_DISPLAY set")
                              : QStringLiteral(
                                    "found WAYLAND_DISPLAY but no DISPLAY (is XWayland running?)");
    // The two-argument arg() fills both places in one pass, so a "%2" inside the program name
    // stays literal.
    return QStringLiteral("%1: needs a graphical desktop session (X11, or Wayland with XWayland), "
                          "and %2; for headless use run it under xvfb-run: "
                          "xvfb-run -a -s \"-screen 0 1920x1080x24\" %1")
        .arg(programName, found);
}
