#pragma once

// The yardstick for the program's frames: the same primitives at the same places and sizes,
// drawn with nothing but the OpenGL calls they need, into the same kind of window.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QWindow>

#include "scene/Fireworks.h"
#include "scene/SceneSettings.h"

class QOpenGLContext;
class TParticleSystem;

// A native OpenGL window with a context of the program's own request, like the program's
// scene window but with no widget around it.
class TBareGLWindow : public QWindow {
public:
    explicit TBareGLWindow(const QRect& geometry);
    ~TBareGLWindow() override;
    TBareGLWindow(const TBareGLWindow&) = delete;
    TBareGLWindow& operator=(const TBareGLWindow&) = delete;

    void MakeCurrent();
    void SwapBuffers();
    int PixelWidth() const;
    int PixelHeight() const;

private:
    std::unique_ptr<QOpenGLContext> Context;
};

// The program's perspective and viewpoint on a drawing area of the given size.
struct TBareView {
    int Width = 0;
    int Height = 0;
    TVector3f Eye{0.0f, 0.0f, 30.0f};
};

// One frame's worth of drawing without the swap, on a context made current by the caller.
class TBareScene {
public:
    virtual ~TBareScene() = default;
    // State that stays the same from frame to frame, set once before a batch of frames.
    virtual void SetUp() = 0;
    // Clear and the primitives.
    virtual void DrawFrame() = 0;
};

// Clear only, besides the matrices every frame loads.
std::unique_ptr<TBareScene> MakeEmptyScene(const TBareView& view);

// The fountain's 2000 points where they are now, under the fountain's transform from
// settings, as one GL_POINTS pair.
std::unique_ptr<TBareScene> MakeFountainScene(const TBareView& view,
                                              const TSceneSettings& settings);

// The flame's discs as they are now in fireSystem, each a blended triangle fan wrapped in the
// state changes a flame particle makes around it.
std::unique_ptr<TBareScene> MakeFireScene(const TBareView& view, const TParticleSystem& fireSystem);

// The first sparkCount sparks as the next fireworks frame would draw them (launched where
// dead, coloured by scheme), each its own glBegin/glEnd point with a colour and a size call.
// Consumes random draws for the launches it foresees, but leaves the sparks themselves alone.
std::unique_ptr<TBareScene> MakeFireworksScene(const TBareView& view,
                                               const TSceneSettings& settings, TColourScheme scheme,
                                               std::int32_t sparkCount);
