/*
 * Saves the OpenGL matrices and viewport of the moment, and from such a saved view works out where
 * a point falls in the window.
 */
#include "scene/ParticleView.h"

#include <GL/gl.h>

// Holds zeros until the first capture; ProjectToWindow then gets a w of 0 and returns none.
TDrawnView ParticleView;

TDrawnView CurrentView()
{
    TDrawnView view;
    glGetDoublev(GL_MODELVIEW_MATRIX, view.ModelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, view.Projection.data());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    view.Viewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
    return view;
}

void CaptureParticleView() { ParticleView = CurrentView(); }

namespace {

// The matrix is column-major, so m[12 + row] is its translation column.
std::array<double, 4> Transform(const std::array<double, 16>& m, const std::array<double, 4>& v)
{
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    return out;
}

}  // namespace

std::optional<TPlace> ProjectToWindow(const TDrawnView& view, const TPlace& point)
{
    const auto eye = Transform(view.ModelView, {point.x, point.y, point.z, 1.0});
    const auto clip = Transform(view.Projection, eye);
    // Written as a negated test so that a NaN is turned away too.
    if (!(clip[3] > 0.0))
        return std::nullopt;
    const double x = clip[0] / clip[3];
    const double y = clip[1] / clip[3];
    const double z = clip[2] / clip[3];
    const auto& vp = view.Viewport;
    // In a viewport 800 wide starting at 0, an x of 0.5 lands at 600.
    return TPlace{vp[0] + (x + 1.0) * vp[2] / 2.0, vp[1] + (y + 1.0) * vp[3] / 2.0,
                  (z + 1.0) / 2.0};
}
