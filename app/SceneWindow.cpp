#include "app/SceneWindow.h"

#include <cmath>

#include <QEvent>
#include <QExposeEvent>
#include <QMouseEvent>

TSceneWindow::TSceneWindow() { setSurfaceType(QSurface::OpenGLSurface); }

int TSceneWindow::PixelWidth() const { return qRound(width() * devicePixelRatio()); }

int TSceneWindow::PixelHeight() const { return qRound(height() * devicePixelRatio()); }

void TSceneWindow::exposeEvent(QExposeEvent*)
{
    // An expose that takes the window off screen asks for nothing to be drawn.
    if (isExposed())
        emit PaintRequested();
}

bool TSceneWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        emit PaintRequested();
        return true;
    }
    return QWindow::event(event);
}

void TSceneWindow::mousePressEvent(QMouseEvent* event)
{
    // The scene counts in device pixels; a logical position covers the device pixels from its
    // scaled value on, so the scaled value is rounded down.
    const QPointF logical = event->position();
    const qreal ratio = devicePixelRatio();
    const int x = static_cast<int>(std::floor(logical.x() * ratio));
    const int y = static_cast<int>(std::floor(logical.y() * ratio));
    emit MousePressed(event->button(), event->modifiers(), x, y);
    event->accept();
}
