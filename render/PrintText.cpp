// PrintText's one decision: whether a text may be drawn as one batch of glyph quads or must go
// through the font's display lists. The quads are only taken where they give the very pixels,
// depths, colour and raster position the lists would.

#include "render/GLTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/FrameGroups.h"
#include "render/GlyphBatch.h"

// The raster position is followed as Mesa moves it: in single floats, one advance at a time.
std::optional<TWindowBox> InkOf(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                                GLfloat rasterX, GLfloat rasterY)
{
    std::optional<TWindowBox> ink;
    GLfloat x = rasterX;
    for (GLsizei i = 0; i < length; ++i) {
        const TAtlasGlyph& glyph = atlas.Glyphs[text[i]];
        if (glyph.Width > 0) {
            const GLint left = static_cast<GLint>(std::floor(x - glyph.XOrigin));
            const GLint bottom = static_cast<GLint>(std::floor(rasterY - glyph.YOrigin));
            const TWindowBox box{left, bottom, left + glyph.Width, bottom + glyph.Height};
            ink = ink ? TWindowBox{std::min(ink->Left, box.Left), std::min(ink->Bottom, box.Bottom),
                                   std::max(ink->Right, box.Right), std::max(ink->Top, box.Top)}
                      : box;
        }
        x += glyph.Advance;
    }
    return ink;
}

namespace {

// False when a glyph would leave the viewport, where a quad is clipped but a bitmap is not.
bool FitsViewport(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                  GLfloat rasterX, GLfloat rasterY, const GLint (&viewport)[4])
{
    const std::optional<TWindowBox> ink = InkOf(atlas, text, length, rasterX, rasterY);
    return !ink ||
           (ink->Left >= viewport[0] && ink->Bottom >= viewport[1] &&
            ink->Right <= viewport[0] + viewport[2] && ink->Top <= viewport[1] + viewport[3]);
}

// False under any state in which a bitmap and a textured quad could differ. The program's own
// frames set none of it: their texts are drawn in the render mode, with every capability below
// off and the texture matrix and depth range at their defaults. The queries are what lets
// PrintText stand in for the font's lists under whatever state its caller left (the tests draw
// texts under a moved texture matrix and a narrowed depth range), and not only under the state
// today's frames happen to have.
bool QuadsMatchBitmaps()
{
    // Feedback and selection report primitives instead of drawing them, a bitmap as a bitmap
    // and a quad as a polygon: a frame read back through feedback must hold its texts as the
    // lists give them.
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    if (renderMode != GL_RENDER)
        return false;
    // Each of these treats a bitmap's fragments otherwise than the quads' would be treated:
    // - a texture the caller enabled, of any target, textures a bitmap at the raster position's
    //   coordinates, where the quads show the atlas (or, under a 3D or cube map, which outranks
    //   it, the caller's texture);
    // - the caller's alpha test judges a bitmap by the raster colour's alpha, while the quads
    //   put their own test in its place;
    // - fog shades a bitmap by the raster position's distance in the caller's view, a quad by
    //   its corners' distance under the quads' own identity matrices;
    // - polygon stipple masks, polygon offset moves and polygon smoothing softens a quad's
    //   fragments, and no bitmap's.
    // The quads also switch 2D texturing and the alpha test off when done, which gives the
    // caller back its state only because both were off.
    static constexpr GLenum bitmapOnly[] = {
        GL_TEXTURE_1D,       GL_TEXTURE_2D,          GL_TEXTURE_3D,
        GL_TEXTURE_CUBE_MAP, GL_ALPHA_TEST,          GL_FOG,
        GL_POLYGON_STIPPLE,  GL_POLYGON_OFFSET_FILL, GL_POLYGON_SMOOTH};
    for (const GLenum capability : bitmapOnly)
        if (glIsEnabled(capability))
            return false;
    // Drawn as outlines or corner points, the quads would not fill the glyphs' pixels.
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    if (polygonMode[0] != GL_FILL || polygonMode[1] != GL_FILL)
        return false;
    // The quads' texture coordinates pass through the texture matrix; they address the atlas
    // only when it leaves them as they are.
    GLfloat textureMatrix[16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix);
    for (int i = 0; i < 16; ++i)
        if (textureMatrix[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    // A bitmap's depth is the raster position's, already in window depth; a quad's depth is
    // mapped once more through the depth range, which keeps it only at [0, 1].
    GLfloat depthRange[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    if (depthRange[0] != 0.0f || depthRange[1] != 1.0f)
        return false;
    GLfloat colour[4] = {};
    // The quads write the texture's alpha of 1 where a bitmap writes the raster colour's.
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    return colour[3] == 1.0f;
}

}  // namespace

void PrintText(GLuint listBase, const char* text, double x, double y)
{
    FUNK_FRAME_TEXT(text);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    if (blending)
        glDisable(GL_BLEND);
    if (lighting)
        glDisable(GL_LIGHTING);

    glListBase(listBase);
    // The raster colour is taken from the current colour here, unlit since lighting is off.
    glRasterPos2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
    const GLsizei length = text ? static_cast<GLsizei>(std::strlen(text)) : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);

    const TGlyphAtlas* atlas = length > 0 ? FindGlyphAtlas(listBase) : nullptr;
    GLboolean valid = GL_FALSE;
    if (atlas)
        glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    GLfloat raster[4] = {};
    GLint viewport[4] = {};
    if (valid) {
        glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    if (valid && QuadsMatchBitmaps() &&
        FitsViewport(*atlas, bytes, length, raster[0], raster[1], viewport)) {
        DrawGlyphQuads(*atlas, bytes, length, raster, viewport);
        AdvanceRasterPosition(*atlas, bytes, length, raster[0]);
    } else if (!atlas || valid) {
        // Without a texture (no font, or no room left for one) the lists draw; the raster
        // position was not even asked about, since the lists judge it themselves. With one,
        // an invalid position is the one case left out: there the lists would draw nothing and
        // leave the position where it is, which is exactly what skipping them does.
        glCallLists(length, GL_UNSIGNED_BYTE, text);
    }

    if (blending)
        glEnable(GL_BLEND);
    if (lighting)
        glEnable(GL_LIGHTING);
}

std::optional<TWindowBox> InkedTextBox(GLuint listBase, const char* text, double x, double y)
{
    glRasterPos2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
    const GLsizei length = text ? static_cast<GLsizei>(std::strlen(text)) : 0;
    const TGlyphAtlas* atlas = length > 0 ? FindGlyphAtlas(listBase) : nullptr;
    GLboolean valid = GL_FALSE;
    if (atlas)
        glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return std::nullopt;
    GLfloat raster[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    return InkOf(*atlas, reinterpret_cast<const unsigned char*>(text), length, raster[0],
                 raster[1]);
}
