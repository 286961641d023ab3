#pragma once

#include <vector>

#include <GL/gl.h>

// Display-listed glyphs are drawn by Mesa as one textured quad each, with the fixed cost of a
// draw per character. The same glyphs are therefore also kept in one texture per font, so that
// a text becomes one batch of quads with exactly the pixels, depth and colour the bitmaps give.
// Whether a text may take that way is PrintText's decision.

// One glyph as glBitmap wants it: rows bottom-up, 8 pixels a byte with the leftmost in the
// high bit, rows padded to whole bytes (unpack alignment 1).
struct TGlyphBitmap {
    GLsizei Width = 0;
    GLsizei Height = 0;
    GLfloat XOrigin = 0;
    GLfloat YOrigin = 0;
    std::vector<GLubyte> Bits;
};

// The rendering context textures and lists belong to, as the edition knows it: an atlas is found
// again only in the context it was made in.
using TGlyphContext = const void*;

// Defined by each edition: the context current on this thread (null when there is none), and a
// way to hear of that context's end, which must call ForgetGlyphAtlasesOf before another context
// can be made at the same address.
TGlyphContext CurrentGlyphContext();
void WatchGlyphContext(TGlyphContext context);
void ForgetGlyphAtlasesOf(TGlyphContext context);

struct TAtlasGlyph {
    GLfloat Advance = 0;
    GLint Width = 0;
    GLint Height = 0;
    GLfloat XOrigin = 0;
    GLfloat YOrigin = 0;
    GLfloat S0 = 0, T0 = 0, S1 = 0, T1 = 0;
};

// The glyph texture of the font whose display lists start at ListBase in Context.
struct TGlyphAtlas {
    TGlyphContext Context = nullptr;
    GLuint ListBase = 0;
    GLuint Texture = 0;
    TAtlasGlyph Glyphs[256];
};

// The texture of the font at listBase in the current context, or null when it has none.
const TGlyphAtlas* FindGlyphAtlas(GLuint listBase);

// Makes (or remakes) the texture of the font at listBase in the current context from the
// bitmaps and advances its display lists were built with.
void BuildGlyphAtlas(GLuint listBase, const TGlyphBitmap (&bitmaps)[256],
                     const GLfloat (&advances)[256]);

// Draws the inked glyphs of text as quads where glBitmap would put them, from the raster
// position (window coordinates) in the given viewport, then moves the raster position on as
// the bitmaps would. Only valid where PrintText has found that quads match bitmaps.
void DrawGlyphQuads(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                    const GLfloat (&raster)[4], const GLint (&viewport)[4]);
void AdvanceRasterPosition(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                           GLfloat rasterX);
