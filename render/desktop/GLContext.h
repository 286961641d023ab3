#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <QSurfaceFormat>

class QOpenGLContext;
class QWindow;

// A failure of the OpenGL layer itself (a context that will not let go).
class EOpenGLException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window system refused what was asked of it; the message carries its reason.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the scene asks for: double-buffered RGBA 8/8/8/8, depth 32, no stencil, compatibility
// profile. The platform may give the closest format it has.
QSurfaceFormat ContextRequest();

// Gives surface (a QWindow of type OpenGLSurface, not yet created) the requested format,
// creates its native window, and creates a rendering context for it. The context is not made
// current. Throws EPlatformError with the platform's reason when no context can be had.
std::unique_ptr<QOpenGLContext> CreateGLContext(QWindow& surface);

// Releases the context (it may be current on this thread) and leaves context empty. Throws
// EOpenGLException "wglDeleteContext failed" when the context stays current after release.
void DeleteGLContext(std::unique_ptr<QOpenGLContext>& context);
