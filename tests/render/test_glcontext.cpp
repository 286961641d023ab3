/*
 * Checks the life of an OpenGL context on a real X display: creation for a window that is never
 * shown, then deletion while it or another context is current. Each test makes its own windows and
 * contexts, so none relies on another having run. What is current is thread-wide state, which the
 * deletion tests read both through Qt and through GLX, since the two keep separate records.
 */
#include <QOpenGLContext>
#include <QWindow>
#include <QTest>

#include "render/desktop/GLContext.h"

#include <GL/gl.h>
// Last: the X11 headers define macros that would break the Qt headers.
#include <GL/glx.h>

class TGLContextTest : public QObject {
    Q_OBJECT
private slots:
    void createsAContextUsableBeforeTheWindowIsShown();
    void deletesTheContextCurrentOnThisThread();
    void deletingAnotherContextKeepsTheCurrentOne();
};

void TGLContextTest::createsAContextUsableBeforeTheWindowIsShown()
{
    QWindow window;
    std::unique_ptr<QOpenGLContext> context = CreateGLContext(window);
    QVERIFY(context);
    QVERIFY(context->isValid());
    // The native window must already exist here: makeCurrent below needs a surface, and nothing
    // calls show().
    QVERIFY(window.handle());
    QCOMPARE(window.surfaceType(), QSurface::OpenGLSurface);
    QCOMPARE(QOpenGLContext::currentContext(), nullptr);  // created, not made current

    QVERIFY(!window.isVisible());
    QVERIFY(context->makeCurrent(&window));
    QCOMPARE(context->format().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    // Compares against CoreProfile alone, so a context that reports no profile at all passes too.
    QVERIFY(context->format().profile() != QSurfaceFormat::CoreProfile);

    // What the drawable really has, asked of OpenGL itself.
    GLboolean doubleBuffered = GL_FALSE;
    // Stencil starts at -1 because 0 is the expected answer: a query that wrote nothing would
    // otherwise pass.
    GLint red = 0, green = 0, blue = 0, depth = 0, stencil = -1;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    QCOMPARE(doubleBuffered, GLboolean(GL_TRUE));
    QCOMPARE(red, 8);
    QCOMPARE(green, 8);
    QCOMPARE(blue, 8);
    QVERIFY2(depth >= 24, qPrintable(QString::number(depth)));
    QCOMPARE(stencil, 0);

    // The fixed-function pipeline the scene draws with is there.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    // Error flags stay set until read, so this also covers the queries above; it must follow
    // glEnd, as glGetError is not allowed between glBegin and glEnd.
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));

    context->doneCurrent();
}

void TGLContextTest::deletesTheContextCurrentOnThisThread()
{
    QWindow window;
    std::unique_ptr<QOpenGLContext> context = CreateGLContext(window);
    QVERIFY(context->makeCurrent(&window));
    QVERIFY(glXGetCurrentContext() != nullptr);

    DeleteGLContext(context);

    QVERIFY(!context);
    QCOMPARE(QOpenGLContext::currentContext(), nullptr);
    QCOMPARE(glXGetCurrentContext(), nullptr);

    // Deleting again finds nothing to delete.
    DeleteGLContext(context);
    QVERIFY(!context);
}

void TGLContextTest::deletingAnotherContextKeepsTheCurrentOne()
{
    QWindow first, second;
    std::unique_ptr<QOpenGLContext> other = CreateGLContext(first);
    std::unique_ptr<QOpenGLContext> current = CreateGLContext(second);
    QVERIFY(current->makeCurrent(&second));
    // Kept to show later that the very same native context is still bound, not merely some
    // context.
    const GLXContext native = glXGetCurrentContext();
    QVERIFY(native != nullptr);

    DeleteGLContext(other);

    QVERIFY(!other);
    QCOMPARE(QOpenGLContext::currentContext(), current.get());
    QCOMPARE(glXGetCurrentContext(), native);
    DeleteGLContext(current);
    QCOMPARE(glXGetCurrentContext(), nullptr);
}

// QWindow needs a running GUI application object, which this macro creates before the tests.
QTEST_MAIN(TGLContextTest)
#include "test_glcontext.moc"
