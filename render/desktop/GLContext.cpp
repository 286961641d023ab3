#include "render/desktop/GLContext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QStringList>
#include <QWindow>
#include <QtGui/qopenglcontext_platform.h>

// Last: the X11 headers define macros (None, Bool, Status) that would break the Qt headers.
#include <GL/glx.h>

namespace {

// Qt reports why the platform refused a window or a context only as log warnings. They are
// collected while those calls run so that the exception can carry them; every message still
// goes on to the handler that was installed before. Only the thread that collects sees its
// list, so messages logged meanwhile by other threads pass through untouched.
thread_local QStringList* CollectedMessages = nullptr;
QtMessageHandler PreviousMessageHandler = nullptr;

void CollectingMessageHandler(QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
    if (CollectedMessages && type != QtDebugMsg && type != QtInfoMsg)
        CollectedMessages->append(message);
    PreviousMessageHandler(type, context, message);
}

class TPlatformMessages {
public:
    TPlatformMessages()
    {
        // A nested collector would chain the handler to itself.
        if (CollectedMessages)
            return;
        CollectedMessages = &Messages;
        PreviousMessageHandler = qInstallMessageHandler(CollectingMessageHandler);
        Installed = true;
    }
    ~TPlatformMessages()
    {
        if (!Installed)
            return;
        qInstallMessageHandler(PreviousMessageHandler);
        CollectedMessages = nullptr;
    }
    TPlatformMessages(const TPlatformMessages&) = delete;
    TPlatformMessages& operator=(const TPlatformMessages&) = delete;

    QStringList Messages;

private:
    bool Installed = false;
};

// Whether the platform plugin offers OpenGL at all. Qt answers this publicly only through a
// raster surface: such a surface counts as OpenGL-capable exactly when the platform
// integration has the OpenGL capability. The probe window is never created.
bool PlatformHasOpenGL()
{
    QWindow probe;
    probe.setSurfaceType(QSurface::RasterSurface);
    return probe.supportsOpenGL();
}

std::string PlatformReason(const char* what, const QStringList& messages)
{
    QString text = QString::fromLatin1(what);
    text += QStringLiteral(" Qt platform: \"%1\".").arg(QGuiApplication::platformName());
    if (PlatformHasOpenGL()) {
        const bool desktop = QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL;
        text += QStringLiteral(" OpenGL on this platform: available (%1).")
                    .arg(desktop ? QStringLiteral("desktop OpenGL") : QStringLiteral("OpenGL ES"));
    } else {
        text += QStringLiteral(" OpenGL on this platform: not available.");
    }
    if (!messages.isEmpty())
        text += QStringLiteral(" Platform reports: ") + messages.join(QStringLiteral("; "));
    return text.toStdString();
}

}  // namespace

QSurfaceFormat ContextRequest()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // The scene draws with the fixed-function pipeline and glBegin/glEnd.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(32);
    format.setStencilBufferSize(0);
    return format;
}

std::unique_ptr<QOpenGLContext> CreateGLContext(QWindow& surface)
{
    const QSurfaceFormat request = ContextRequest();
    TPlatformMessages platform;

    // The native window is created here, not when it is first shown, so that the context can
    // be made current and the scene set up before anything is on screen.
    surface.setSurfaceType(QSurface::OpenGLSurface);
    surface.setFormat(request);
    surface.create();
    if (!surface.handle())
        throw EPlatformError(
            PlatformReason("The window for OpenGL could not be created.", platform.Messages));

    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(request);
    if (!context->create())
        throw EPlatformError(
            PlatformReason("No OpenGL context could be created.", platform.Messages));
    return context;
}

void DeleteGLContext(std::unique_ptr<QOpenGLContext>& context)
{
    if (!context)
        return;

    // Releasing is only asked of the context that is current here: doneCurrent on another
    // context would release whatever context this thread has current.
    const auto* glx = context->nativeInterface<QNativeInterface::QGLXContext>();
    const auto isCurrent = [&] {
        if (QOpenGLContext::currentContext() == context.get())
            return true;
        return glx && glx->nativeContext() && glXGetCurrentContext() == glx->nativeContext();
    };
    if (isCurrent())
        context->doneCurrent();
    if (isCurrent())
        throw EOpenGLException("wglDeleteContext failed");
    context.reset();
}
