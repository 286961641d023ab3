// The yardstick for the program's start-up: the least Qt Widgets program of the same kind, a
// main window with a menu bar and a native OpenGL window as its central widget, shown
// maximised. The OpenGL window clears itself on every expose and, so that it reaches as many
// frames as the program does, again at the program's 100 ms tick.

#include <GL/gl.h>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QTimer>
#include <QWindow>

#include "render/desktop/GLContext.h"

namespace {

class TClearingWindow : public QWindow {
public:
    TClearingWindow()
    {
        setSurfaceType(QSurface::OpenGLSurface);
        // The same buffers as the program asks for.
        const QSurfaceFormat format = ContextRequest();
        setFormat(format);
        Context.setFormat(format);
    }

    void Paint()
    {
        if (!isExposed())
            return;
        if (!Context.isValid() && !Context.create())
            return;
        Context.makeCurrent(this);
        glClearColor(1.0f, 1.0f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Context.swapBuffers(this);
    }

protected:
    void exposeEvent(QExposeEvent*) override { Paint(); }

private:
    QOpenGLContext Context;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()
        ->addMenu(QStringLiteral("Datei"))
        ->addAction(QStringLiteral("Ende"), &window, &QMainWindow::close);
    auto* scene = new TClearingWindow;
    window.setCentralWidget(QWidget::createWindowContainer(scene, &window));
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, scene, [scene] { scene->Paint(); });
    tick.start(100);
    window.showMaximized();
    return application.exec();
}
