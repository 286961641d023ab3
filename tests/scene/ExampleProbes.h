#pragma once

// Probes shared by the examples' tests: a font whose glyphs reveal in feedback mode which byte
// was drawn, the frame cycle's view, an injected random source that counts its draws, and a
// count of heap allocations made on the test's own thread.
//
// It replaces operator new (through AllocationCounter.h): include it in exactly one translation
// unit per test executable.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "math/FireUtils.h"
#include "tests/support/GLTestContext.h"

#include "tests/support/AllocationCounter.h"

// ---------------------------------------------------------------------------------------------
// Probe fonts. The glyph of byte c moves the raster position by c pixels and back, drawing no
// pixel: feedback reports both moves as bitmap tokens, so the pairs spell the text and the
// first token of a text sits at its raster position. The small font moves sideways, the large
// one upwards, so the two can be told apart.

enum class TProbeFont { Small, Large };

inline GLuint BuildProbeFont(TProbeFont kind)
{
    // Mesa drops a bitmap without pixel data from a display list, moves and all.
    static const GLubyte noPixels = 0;
    const GLuint base = glGenLists(256);
    for (int code = 0; code < 256; ++code) {
        const auto move = static_cast<GLfloat>(code);
        const GLfloat dx = kind == TProbeFont::Small ? move : 0.0f;
        const GLfloat dy = kind == TProbeFont::Large ? move : 0.0f;
        glNewList(base + static_cast<GLuint>(code), GL_COMPILE);
        glBitmap(0, 0, 0.0f, 0.0f, dx, dy, &noPixels);
        glBitmap(0, 0, 0.0f, 0.0f, -dx, -dy, &noPixels);
        glEndList();
    }
    return base;
}

struct TDrawnText {
    std::string Text;  // the bytes drawn
    TProbeFont Font = TProbeFont::Small;
    TFeedbackVertex At{};  // raster position in window coordinates, with the raster colour
};

// Every text drawn with the probe fonts, in order; other primitives are passed over.
inline std::vector<TDrawnText> DrawnTexts(const std::vector<TFeedbackPrimitive>& primitives)
{
    std::vector<TFeedbackVertex> tokens;
    for (const auto& primitive : primitives) {
        if (static_cast<GLint>(primitive.Token) == GL_BITMAP_TOKEN)
            tokens.push_back(primitive.Vertices.at(0));
    }
    std::vector<TDrawnText> texts;
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
        const TFeedbackVertex& from = tokens[i];
        const TFeedbackVertex& to = tokens[i + 1];
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const TProbeFont font = dy != 0.0f ? TProbeFont::Large : TProbeFont::Small;
        const auto code = static_cast<unsigned char>(std::lround(dy != 0.0f ? dy : dx));
        // Moving there and back in single precision may not land exactly where it started.
        const bool continues = !texts.empty() && texts.back().Font == font &&
                               std::fabs(texts.back().At.x - from.x) < 0.01f &&
                               std::fabs(texts.back().At.y - from.y) < 0.01f;
        if (!continues)
            texts.push_back({{}, font, from});
        texts.back().Text.push_back(static_cast<char>(code));
    }
    return texts;
}

// ---------------------------------------------------------------------------------------------
// The view of the frame cycle: the given viewport, perspective 50 degrees from 1 to 100, camera
// at eye looking at the origin with y up.

inline void SetSceneView(int width, int height, double eyeX = 0.0, double eyeY = 0.0,
                         double eyeZ = 30.0)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, static_cast<double>(width) / height, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

// The matrices in force, to project points the way OpenGL does.
struct TView {
    GLdouble ModelView[16];
    GLdouble Projection[16];
    GLint Viewport[4];
};

inline TView CurrentView()
{
    TView view{};
    glGetDoublev(GL_MODELVIEW_MATRIX, view.ModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, view.Projection);
    glGetIntegerv(GL_VIEWPORT, view.Viewport);
    return view;
}

struct TWindowPoint {
    double x;
    double y;
};

inline TWindowPoint Project(const TView& view, double x, double y, double z)
{
    GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
    gluProject(x, y, z, view.ModelView, view.Projection, view.Viewport, &wx, &wy, &wz);
    return {wx, wy};
}

inline bool IsAt(const TFeedbackVertex& v, const TWindowPoint& p, double tolerance = 0.01)
{
    return std::fabs(v.x - p.x) <= tolerance && std::fabs(v.y - p.y) <= tolerance;
}

// ---------------------------------------------------------------------------------------------
// An injected random source for the lifetime of the object: a seeded generator, or a list of
// values given in turn (from the start again when used up). It counts the draws and keeps the
// values drawn.

class TInjectedRandom {
public:
    explicit TInjectedRandom(std::uint64_t seed)
        : Generator(seed)
    {
        // The top 53 bits scaled: never 1, unlike some library distributions.
        SetRandomSource([this] { return Keep(static_cast<double>(Generator() >> 11) * 0x1p-53); });
    }

    explicit TInjectedRandom(std::vector<double> values)
        : Values(std::move(values))
    {
        SetRandomSource([this] { return Keep(Values[Drawn.size() % Values.size()]); });
    }

    ~TInjectedRandom() { SetRandomSource({}); }
    TInjectedRandom(const TInjectedRandom&) = delete;
    TInjectedRandom& operator=(const TInjectedRandom&) = delete;

    std::size_t Draws() const { return Drawn.size(); }
    // The value of draw number i, counting from 0.
    double DrawnValue(std::size_t i) const { return Drawn.at(i); }
    void ReserveDraws(std::size_t n) { Drawn.reserve(n); }

private:
    double Keep(double u)
    {
        Drawn.push_back(u);
        return u;
    }

    std::mt19937_64 Generator;
    std::vector<double> Values;
    std::vector<double> Drawn;
};
