#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <GL/gl.h>

class QOpenGLContext;
class QWindow;

// A real OpenGL context (Mesa under Xvfb in CI) on a native window of the given size, made
// current for the fixture's lifetime. Needs a QGuiApplication.
class TGLTestContext {
public:
    explicit TGLTestContext(int width = 640, int height = 480, bool shown = false);
    ~TGLTestContext();
    TGLTestContext(const TGLTestContext&) = delete;
    TGLTestContext& operator=(const TGLTestContext&) = delete;

    bool IsValid() const;
    QWindow& Window() const;
    QOpenGLContext& Context() const;
    void MakeCurrent();
    void SwapBuffers();

private:
    std::unique_ptr<QWindow> Surface;
    std::unique_ptr<QOpenGLContext> GL;
};

// One vertex as OpenGL's feedback mode (GL_3D_COLOR) reports it: window coordinates and the
// final RGBA colour.
struct TFeedbackVertex {
    float x, y, z;
    float r, g, b, a;
};

struct TFeedbackPrimitive {
    GLfloat Token;  // GL_POINT_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_POLYGON_TOKEN, ...
    std::vector<TFeedbackVertex> Vertices;
};

// Runs draw in feedback mode and returns every primitive OpenGL reported, in order.
// Bitmap and raster-position tokens are returned with their one vertex too.
std::vector<TFeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw,
                                                std::size_t bufferFloats = 1u << 22);
