// The raster position, bitmaps as far as they move it, and display lists handed to the owner.
// The raster position is computed as the desktop's GL computes it on the CPU: single floats,
// model-view then projection, culled outside the clip volume, lit like a vertex.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GLLayer.h"
#include "Calls.h"
#include "Layer.h"

namespace gllayer {

// Sums light for the front face in eye space: emission plus scene ambient first, then ambient,
// diffuse and specular from each enabled light, scaled by its attenuation. The sum runs unclamped
// and is cut to 0..1 at the end, so two lights giving 0.8 each end at 1. The normal is used as
// passed, so the caller scales it to unit length if wanted. The steps mirror shade() in the vertex
// shader of Renderer.cpp and should change together with it.
void ShadeFront(const GLfloat (&eye)[3], const GLfloat (&normal)[3], GLfloat (&colour)[4])
{
    const TAttributes& s = Layer.State;
    const TMaterial material = EffectiveMaterial(0);
    GLfloat c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = material.Emission[k] + s.Lighting.ModelAmbient[k] * material.Ambient[k];
    for (int i = 0; i < MaxLights; ++i) {
        // Light i is switched by the capability bit at CapLight0 + i, so those bits must stay
        // consecutive.
        if (!(s.Enabled & Bit(CapLight0 + i)))
            continue;
        const TLight& light = s.Lighting.Lights[i];
        GLfloat l[3];
        GLfloat attenuation = 1.0f;
        // A nonzero w makes the light a point in space. With Position (0, 0, 10, 2) and eye (0, 0,
        // 1), l is 5 - 1 = 4 along z; attenuation factors (1, 0.5, 0) then give 1 / (1 + 2), a
        // third.
        if (light.Position[3] != 0.0f) {
            GLfloat distance2 = 0.0f;
            for (int k = 0; k < 3; ++k) {
                l[k] = light.Position[k] / light.Position[3] - eye[k];
                distance2 += l[k] * l[k];
            }
            const GLfloat distance = std::sqrt(distance2);
            for (GLfloat& component : l)
                component /= distance;
            attenuation = 1.0f / (light.Attenuation[0] + light.Attenuation[1] * distance +
                                  light.Attenuation[2] * distance * distance);
        } else {
            // A zero w makes xyz a direction, and attenuation stays 1 because there is no
            // distance.
            const GLfloat* p = light.Position;
            const GLfloat length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (int k = 0; k < 3; ++k)
                l[k] = p[k] / length;
        }
        const GLfloat nDotL = normal[0] * l[0] + normal[1] * l[1] + normal[2] * l[2];
        GLfloat term[3];
        for (int k = 0; k < 3; ++k)
            term[k] = light.Ambient[k] * material.Ambient[k];
        // A surface turned away from the light gets neither diffuse nor highlight, just the
        // light's ambient term.
        if (nDotL > 0.0f) {
            // Without a local viewer the direction to the eye is taken as +z everywhere, so it
            // does not depend on the position.
            GLfloat toViewer[3] = {0.0f, 0.0f, 1.0f};
            if (s.Lighting.LocalViewer) {
                const GLfloat length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] +
                                                 eye[2] * eye[2]);
                for (int k = 0; k < 3; ++k)
                    toViewer[k] = -eye[k] / length;
            }
            GLfloat h[3];
            for (int k = 0; k < 3; ++k)
                h[k] = l[k] + toViewer[k];
            const GLfloat hLength = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            // Negative cosines become 0 before the power, since std::pow of a negative base with a
            // fractional exponent gives NaN.
            const GLfloat nDotH = std::max(
                0.0f, (normal[0] * h[0] + normal[1] * h[1] + normal[2] * h[2]) / hLength);
            const GLfloat highlight = material.Shininess == 0.0f
                                          ? 1.0f
                                          : std::pow(nDotH, material.Shininess);
            for (int k = 0; k < 3; ++k)
                term[k] += nDotL * light.Diffuse[k] * material.Diffuse[k] +
                           highlight * light.Specular[k] * material.Specular[k];
        }
        for (int k = 0; k < 3; ++k)
            c[k] += attenuation * term[k];
    }
    for (int k = 0; k < 3; ++k)
        colour[k] = std::clamp(c[k], 0.0f, 1.0f);
    // Alpha is the material's diffuse alpha alone; lights do not change it.
    colour[3] = std::clamp(material.Diffuse[3], 0.0f, 1.0f);
}

}

using namespace gllayer;

namespace {

// While this is null, glCallLists still checks its arguments but draws nothing.
TCallListsHandler CallListsHandler = nullptr;

// Compares before the division by w, with points on the boundary counted as inside. A negative w
// fails on the first axis, so points behind the eye are rejected.
bool InsideClipVolume(const GLfloat (&clip)[4])
{
    const GLfloat w = clip[3];
    for (int k = 0; k < 3; ++k)
        if (clip[k] > w || clip[k] < -w)
            return false;
    return true;
}

}  // namespace

void glRasterPos2f(GLfloat x, GLfloat y)
{
    FUNK_GL_HEARD(false, glRasterPos2f(x, y), .Name("glRasterPos2f").Float("x", x).Float("y", y))
    if (InsideBegin())
        return;
    TCurrentGroup& current = Layer.State.Current;
    const GLfloat object[4] = {x, y, 0.0f, 1.0f};
    GLfloat eye[4], clip[4];
    TransformPoint(Top(GL_MODELVIEW), object, eye);
    TransformPoint(Top(GL_PROJECTION), eye, clip);
    // Only the flag changes here: position and colour keep their old values, and glBitmap ignores
    // moves until a later call succeeds.
    if (!InsideClipVolume(clip)) {
        current.RasterValid = false;
        return;
    }
    // A zero w gets past the clip test only when x, y and z are zero too; using 1 then avoids
    // dividing by zero and puts the position at the viewport's centre.
    const GLfloat reciprocal = clip[3] == 0.0f ? 1.0f : 1.0f / clip[3];
    const GLint* viewport = Layer.State.Viewport.Viewport;
    const GLfloat* depthRange = Layer.State.Viewport.DepthRange;
    const GLfloat halfWidth = static_cast<GLfloat>(viewport[2]) * 0.5f;
    const GLfloat halfHeight = static_cast<GLfloat>(viewport[3]) * 0.5f;
    // For a viewport of 0, 0, 800, 600, x is scaled by 400 and shifted by 400, so -0.5 after the
    // division by w lands at 200.
    const GLfloat scale[3] = {halfWidth, halfHeight, 0.5f * (depthRange[1] - depthRange[0])};
    const GLfloat translate[3] = {halfWidth + static_cast<GLfloat>(viewport[0]),
                                  halfHeight + static_cast<GLfloat>(viewport[1]),
                                  0.5f * (depthRange[0] + depthRange[1])};
    for (int k = 0; k < 3; ++k)
        current.RasterPosition[k] = clip[k] * reciprocal * scale[k] + translate[k];
    // The fourth component keeps the clip-space w, not its reciprocal.
    current.RasterPosition[3] = clip[3];
    current.RasterValid = true;

    // The colour is fixed now, from the present lights, material and normal; later changes do not
    // reach it until the position is set again.
    if (Layer.State.Enabled & Bit(CapLighting)) {
        GLfloat normalMatrix[9];
        NormalMatrix(Top(GL_MODELVIEW), normalMatrix);
        const GLfloat* n = current.Normal;
        GLfloat normal[3];
        // The matrix is stored by columns, so one row is found at row, 3 + row and 6 + row.
        for (int row = 0; row < 3; ++row)
            normal[row] = normalMatrix[row] * n[0] + normalMatrix[3 + row] * n[1] +
                          normalMatrix[6 + row] * n[2];
        if (Layer.State.Enabled & Bit(CapNormalize)) {
            const GLfloat length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] +
                                             normal[2] * normal[2]);
            // A zero normal is left as it is, as dividing by its length would give NaN.
            if (length != 0.0f)
                for (GLfloat& component : normal)
                    component /= length;
        }
        const GLfloat eyePosition[3] = {eye[0], eye[1], eye[2]};
        ShadeFront(eyePosition, normal, current.RasterColour);
    } else {
        std::memcpy(current.RasterColour, current.Colour, sizeof current.RasterColour);
    }
}

// Only the move is made: the layer draws no bitmap image. Text reaches the screen through the
// display-list handler, which draws its glyphs as textured quads.
void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
              GLfloat ymove, const GLubyte* bitmap)
{
    FUNK_GL_HEARD(false, glBitmap(width, height, xorig, yorig, xmove, ymove, bitmap),
                  .Name("glBitmap")
                      .Int("width", width)
                      .Int("height", height)
                      .Float("xorig", xorig)
                      .Float("yorig", yorig)
                      .Float("xmove", xmove)
                      .Float("ymove", ymove)
                      .Blob("bitmap", bitmap, static_cast<std::size_t>((width + 7) / 8) * height))
    if (InsideBegin())
        return;
    // Checked before the position's validity, so a negative size raises the error even when no
    // move would follow.
    if (width < 0 || height < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    TCurrentGroup& current = Layer.State.Current;
    if (!current.RasterValid)
        return;
    // The move is in window pixels and is not tested against the clip volume, so a position can
    // leave the window and stay valid.
    current.RasterPosition[0] += xmove;
    current.RasterPosition[1] += ymove;
}

// Hands out a run of consecutive names by moving a counter: with NextListName at 1, a range of 256
// returns 1 and leaves 257. Zero is the answer for failure and for an empty range.
GLuint glGenLists(GLsizei range)
{
    FUNK_GL_HEARD(false, glGenLists(range),
                  .Name("glGenLists").Int("range", range).ReturnsUint(result))
    if (InsideBegin())
        return 0;
    if (range < 0) {
        SetError(GL_INVALID_VALUE);
        return 0;
    }
    if (range == 0)
        return 0;
    const GLuint base = Layer.NextListName;
    Layer.NextListName += static_cast<GLuint>(range);
    return base;
}

void glListBase(GLuint base)
{
    FUNK_GL_HEARD(false, glListBase(base), .Name("glListBase").Uint("base", base))
    if (InsideBegin())
        return;
    Layer.ListBase = base;
}

// The base and the raw bytes go to the handler separately; adding them is left to it. There is no
// InsideBegin test because GL allows this call between glBegin and glEnd.
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    FUNK_GL_HEARD(false, glCallLists(n, type, lists),
                  .Name("glCallLists")
                      .Int("n", n)
                      .Enum("type", type)
                      .Blob("lists", lists, static_cast<std::size_t>(n)))
    if (n < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    // One byte a name is the sole format the handler takes, so other types stop here with an
    // error.
    if (type != GL_UNSIGNED_BYTE) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    if (CallListsHandler && n > 0)
        CallListsHandler(Layer.ListBase, n, static_cast<const GLubyte*>(lists));
}

void SetCallListsHandler(TCallListsHandler handler) { CallListsHandler = handler; }
