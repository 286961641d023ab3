// Without compiled display lists, a font's lists are drawn from its glyph texture: the same
// quads that PrintText draws wherever they give a bitmap's very pixels, which in the page is
// everywhere but a text running over the viewport's edge. There the quads are drawn all the
// same and cut at the edge, as the window cuts a bitmap.

#include "render/web/PageFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <GLLayer.h>

#include "render/GLTools.h"
#include "render/GlyphBatch.h"
#include "render/web/StoredGlyphs.h"

namespace {

// The font stored for this height at the ratio, or at the nearest stored ratio.
const TStoredFont* NearestFont(int logicalPixels, double pixelRatio)
{
    const TStoredFont* nearest = nullptr;
    for (int i = 0; i < StoredFontCount; ++i) {
        const TStoredFont& font = StoredFonts[i];
        if (font.LogicalPixels == logicalPixels &&
            (!nearest || std::abs(font.Ratio - pixelRatio) < std::abs(nearest->Ratio - pixelRatio)))
            nearest = &font;
    }
    return nearest;
}

// At a ratio that is not stored the advances are the nearest ratio's, rescaled.
GLfloat StoredAdvance(const TStoredFont& stored, int code, double pixelRatio)
{
    return static_cast<GLfloat>(stored.Advances[code] / stored.Ratio * pixelRatio);
}

void CallFontLists(GLuint listBase, GLsizei length, const GLubyte* codes)
{
    const TGlyphAtlas* atlas = FindGlyphAtlas(listBase);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    // An invalid raster position draws nothing and stays where it is.
    if (!atlas || !valid || length <= 0)
        return;
    GLfloat raster[4] = {};
    GLint viewport[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    glGetIntegerv(GL_VIEWPORT, viewport);
    DrawGlyphQuads(*atlas, codes, length, raster, viewport);
    AdvanceRasterPosition(*atlas, codes, length, raster[0]);
}

}  // namespace

void DrawFontListsFromGlyphs() { SetCallListsHandler(CallFontLists); }

void BuildStoredFont(GLuint listBase, int logicalPixels, double pixelRatio)
{
    const TStoredFont* stored = NearestFont(logicalPixels, pixelRatio);
    if (!stored)
        return;
    TGlyphBitmap bitmaps[256];
    GLfloat glyphAdvances[256];
    for (int code = 0; code < 256; ++code) {
        const TStoredGlyph& glyph = stored->Glyphs[code];
        TGlyphBitmap& bitmap = bitmaps[code];
        bitmap.Width = glyph.Width;
        bitmap.Height = glyph.Height;
        bitmap.XOrigin = glyph.XOrigin;
        bitmap.YOrigin = glyph.YOrigin;
        const std::size_t bytes = static_cast<std::size_t>((glyph.Width + 7) / 8) * glyph.Height;
        bitmap.Bits.assign(StoredGlyphBits + glyph.Offset, StoredGlyphBits + glyph.Offset + bytes);
        glyphAdvances[code] = StoredAdvance(*stored, code, pixelRatio);
    }
    BuildGlyphAtlas(listBase, bitmaps, glyphAdvances);
}

std::optional<TWindowBox> StoredFontInk(int logicalPixels, double pixelRatio, const char* text,
                                        GLfloat rasterX, GLfloat rasterY)
{
    const TStoredFont* stored = NearestFont(logicalPixels, pixelRatio);
    if (!stored || !text)
        return std::nullopt;
    TGlyphAtlas metrics;
    for (int code = 0; code < 256; ++code) {
        const TStoredGlyph& glyph = stored->Glyphs[code];
        TAtlasGlyph& measured = metrics.Glyphs[code];
        measured.Advance = StoredAdvance(*stored, code, pixelRatio);
        measured.Width = glyph.Width;
        measured.Height = glyph.Height;
        measured.XOrigin = glyph.XOrigin;
        measured.YOrigin = glyph.YOrigin;
    }
    return InkOf(metrics, reinterpret_cast<const unsigned char*>(text),
                 static_cast<GLsizei>(std::strlen(text)), rasterX, rasterY);
}

std::vector<double> StoredFontRatios()
{
    std::vector<double> ratios;
    for (int i = 0; i < StoredFontCount; ++i) {
        if (std::find(ratios.begin(), ratios.end(), StoredFonts[i].Ratio) == ratios.end())
            ratios.push_back(StoredFonts[i].Ratio);
    }
    std::sort(ratios.rbegin(), ratios.rend());
    return ratios;
}
