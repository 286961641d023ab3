#include "scene/FollowMark.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <GL/gl.h>

#include "render/FrameGroups.h"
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
    FUNK_FRAME_STAGE(Mark);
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

    // Separate segments (GL_LINES) and three-component vertices: all that the browser
    // edition's OpenGL layer draws lines with.
    std::vector<TPlace> path;
    for (const TPlace& place : followed.TrailBehind()) {
        if (const auto point = ProjectToWindow(view, place))
            path.push_back(*point);
    }
    path.push_back(*centre);
    const auto pathVertex = [&](std::size_t i) {
        const float share = static_cast<float>(i + 1) / static_cast<float>(path.size());
        glColor4f(TrailColour.r, TrailColour.g, TrailColour.b,
                  OldestTrailAlpha + (1.0f - OldestTrailAlpha) * share);
        glVertex3f(static_cast<float>(path[i].x), static_cast<float>(path[i].y), 0.0f);
    };
    glBegin(GL_LINES);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        pathVertex(i);
        pathVertex(i + 1);
    }
    glEnd();

    const double radius = ToDevicePixels(FollowMarkRadius, pixelRatio);
    const auto ringVertex = [&](int i) {
        const double angle = 2.0 * std::numbers::pi * i / RingSegments;
        glVertex3f(static_cast<float>(centre->x + radius * std::cos(angle)),
                   static_cast<float>(centre->y + radius * std::sin(angle)), 0.0f);
    };
    glColor4f(MarkColour.r, MarkColour.g, MarkColour.b, MarkColour.a);
    glBegin(GL_LINES);
    for (int i = 0; i < RingSegments; ++i) {
        ringVertex(i);
        ringVertex(i + 1);
    }
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
