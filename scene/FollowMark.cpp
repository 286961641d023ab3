#include "scene/FollowMark.h"

#include <cmath>
#include <numbers>

#include <GL/gl.h>

#include "render/GLTools.h"
#include "scene/SceneFrame.h"

namespace {

constexpr int RingSegments = 24;
// Magenta and a light blue: apart from the pale ground, the black one, the flame's orange and
// every spark colour.
constexpr TColour4f MarkColour{1.0f, 0.2f, 1.0f, 1.0f};
// The trail fades from this opacity at its oldest place to full at the particle.
constexpr TColour4f TrailColour{0.25f, 0.6f, 1.0f, 1.0f};
constexpr float OldestTrailAlpha = 0.2f;

}  // namespace

void DrawFollowMark(const TFollowedParticle& followed, const TPlace& place, const TDrawnView& view,
                    double pixelRatio)
{
    const auto centre = ProjectToWindow(view, place);
    if (!centre)
        return;

    // Everything the drawing changes is saved: enables, blending, line width, colour, depth
    // state and the matrix mode, and both matrices.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const auto& vp = view.Viewport;
    glOrtho(vp[0], vp[0] + vp[2], vp[1], vp[1] + vp[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(ToDevicePixels(FollowLineWidth, pixelRatio));

    const auto& trail = followed.Trail();
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < trail.size(); ++i) {
        const auto point = ProjectToWindow(view, trail[i]);
        if (!point)
            continue;
        const float share = static_cast<float>(i + 1) / static_cast<float>(trail.size() + 1);
        glColor4f(TrailColour.r, TrailColour.g, TrailColour.b,
                  OldestTrailAlpha + (1.0f - OldestTrailAlpha) * share);
        glVertex2d(point->x, point->y);
    }
    glColor4f(TrailColour.r, TrailColour.g, TrailColour.b, TrailColour.a);
    glVertex2d(centre->x, centre->y);
    glEnd();

    const double radius = ToDevicePixels(FollowMarkRadius, pixelRatio);
    glColor4f(MarkColour.r, MarkColour.g, MarkColour.b, MarkColour.a);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < RingSegments; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / RingSegments;
        glVertex2d(centre->x + radius * std::cos(angle), centre->y + radius * std::sin(angle));
    }
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
