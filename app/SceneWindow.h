#pragma once

#include <QWindow>

// The native OpenGL surface that fills the window's client area. It draws nothing itself: it
// asks its owner to paint whenever the platform exposes or updates it, and reports mouse
// presses in device pixels of its own area (origin top left, y downwards).
class TSceneWindow : public QWindow {
    Q_OBJECT
public:
    TSceneWindow();

    // Size of the drawing area in device pixels.
    int PixelWidth() const;
    int PixelHeight() const;

signals:
    void PaintRequested();
    void MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
