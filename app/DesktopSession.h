#pragma once

#include <optional>

#include <QString>

// The scene is a native GLX window with native panels stacked above it, which only X11 gives.
// In a Wayland session Qt would go for Wayland, so there this asks for X11 (XWayland) unless
// the user has chosen a platform in QT_QPA_PLATFORM.
void PreferX11InWaylandSession();

// Whether Qt is about to start on X11 (QT_QPA_PLATFORM is "xcb", or unset or empty, which
// means X11 here) with no X display to open. Qt would abort there with a message that does
// not say what is missing. A user's other choice of platform (offscreen, wayland, a list) is
// Qt's to judge.
bool X11WithoutDisplay();

// When X11WithoutDisplay(): one line, without a line break, for a person at a terminal: what the
// program needs, which variables it found unset, and how to run it without a desktop.
QString NoDesktopSessionMessage(const QString& programName);
