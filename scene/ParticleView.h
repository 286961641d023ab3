#pragma once

// The view an example's particles were last drawn in, kept by the drawing for those who must
// find a particle on the screen afterwards (the pick of a followed particle, its mark).

#include <array>
#include <cstdint>
#include <optional>

// The matrices and viewport an example's particles were last drawn under, as OpenGL held them
// (column-major, as glGetDoublev gives them).
struct TDrawnView {
    std::array<double, 16> ModelView{};
    std::array<double, 16> Projection{};
    std::array<std::int32_t, 4> Viewport{};
};

// Set by each example's drawing right before its particles: the view of the latest frame.
extern TDrawnView ParticleView;
// The current model-view, projection and viewport.
TDrawnView CurrentView();
// Reads the current model-view, projection and viewport into ParticleView.
void CaptureParticleView();

struct TPlace {
    double x;
    double y;
    double z;
};

// Where a point in the particles' own coordinates lands in the window, in device pixels from
// the bottom left, with its depth; none for a point on or behind the eye's plane.
std::optional<TPlace> ProjectToWindow(const TDrawnView& view, const TPlace& point);
