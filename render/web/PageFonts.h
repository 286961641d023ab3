#pragma once

#include <optional>
#include <vector>

#include <GL/gl.h>

#include "render/GLTools.h"

// Fonts in the page: display-list names as on the desktop, each font with the glyph texture the
// desktop would make for it, from the glyphs stored at build time for the height the ratio
// gives. A ratio that is not stored takes the glyphs of the nearest stored one. Needs the
// page's context current.

// A font's lists, one a byte code.
inline constexpr GLsizei FontListCount = 256;

// Has glCallLists draw a font's lists from its glyph texture; called before the first font.
void DrawFontListsFromGlyphs();
// Fills the lists from listBase with the stored font of that height in logical pixels, in
// place: the base stays valid wherever it is kept.
void BuildStoredFont(GLuint listBase, int logicalPixels, double pixelRatio);

// The pixels text would ink from the raster position in the font that BuildStoredFont makes for
// that height at the ratio, found without making it.
std::optional<TWindowBox> StoredFontInk(int logicalPixels, double pixelRatio, const char* text,
                                        GLfloat rasterX, GLfloat rasterY);

// The ratios whose glyphs are stored, largest first: at these a font's letters are rasterised for
// that very ratio.
std::vector<double> StoredFontRatios();
