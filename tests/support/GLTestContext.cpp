/*
 * Gives tests a current OpenGL context on a real native window, and turns what a draw callback
 * emits into a list of primitives. Window and context are built from one surface format, and
 * construction throws when no context can be made current. CaptureFeedback works on whatever
 * context is current: it lets OpenGL fill a float buffer and then decodes that token stream.
 */
#include "tests/support/GLTestContext.h"

#include "render/desktop/GLContext.h"

#include <stdexcept>

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

TGLTestContext::TGLTestContext(int width, int height, bool shown)
    : Surface(std::make_unique<QWindow>())
    , GL(std::make_unique<QOpenGLContext>())
{
    // The format the program itself asks for, so tests see the buffers it will get.
    const QSurfaceFormat format = ContextRequest();

    Surface->setSurfaceType(QSurface::OpenGLSurface);
    Surface->setFormat(format);
    Surface->resize(width, height);
    // Either branch creates the native window that makeCurrent needs; create does it without
    // showing the window.
    if (shown)
        Surface->show();
    else
        Surface->create();

    GL->setFormat(format);
    if (!GL->create() || !GL->makeCurrent(Surface.get()))
        throw std::runtime_error("no OpenGL context for the test");
}

// Releases the context while its window still exists; the members then go in reverse order of
// declaration, the context first.
TGLTestContext::~TGLTestContext() { GL->doneCurrent(); }

bool TGLTestContext::IsValid() const { return GL->isValid(); }
QWindow& TGLTestContext::Window() const { return *Surface; }
QOpenGLContext& TGLTestContext::Context() const { return *GL; }
void TGLTestContext::MakeCurrent() { GL->makeCurrent(Surface.get()); }
void TGLTestContext::SwapBuffers() { GL->swapBuffers(Surface.get()); }

std::vector<TFeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw,
                                                std::size_t bufferFloats)
{
    std::vector<GLfloat> buffer(bufferFloats);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode yields the number of floats written, or a negative value if they did
    // not fit.
    const GLint used = glRenderMode(GL_RENDER);
    if (used < 0)
        throw std::runtime_error("feedback buffer overflowed");

    auto readVertex = [&](GLint& at) {
        TFeedbackVertex v{};
        v.x = buffer[at++];
        v.y = buffer[at++];
        v.z = buffer[at++];
        v.r = buffer[at++];
        v.g = buffer[at++];
        v.b = buffer[at++];
        v.a = buffer[at++];
        return v;
    };

    std::vector<TFeedbackPrimitive> primitives;
    GLint at = 0;
    while (at < used) {
        TFeedbackPrimitive primitive{buffer[at++], {}};
        const auto token = static_cast<GLint>(primitive.Token);
        int count = 0;
        // The token decides how many vertices follow. A polygon puts its own count first, so a
        // triangle takes 1 + 1 + 3 * 7 = 23 floats.
        if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
            token == GL_COPY_PIXEL_TOKEN)
            count = 1;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POLYGON_TOKEN)
            count = static_cast<int>(buffer[at++]);
        else if (token == GL_PASS_THROUGH_TOKEN) {
            ++at;  // the marker's value
            count = 0;
        } else
            throw std::runtime_error("unknown feedback token");
        for (int i = 0; i < count; ++i)
            primitive.Vertices.push_back(readVertex(at));
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}
