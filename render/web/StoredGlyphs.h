#pragma once

// The scene's glyphs as the desktop rasterises them, made at build time by
// funkenreigen-glyphs (tools/glyphs/) from the desktop's own font and compiled into the page:
// a browser has neither that font nor Qt to rasterise it.

#include <cstdint>

// One glyph: its bitmap as glBitmap takes it (rows bottom-up, 8 pixels a byte, leftmost in the
// high bit, rows padded to whole bytes) at Offset in StoredGlyphBits.
struct TStoredGlyph {
    std::int16_t Width;
    std::int16_t Height;
    float XOrigin;
    float YOrigin;
    std::uint32_t Offset;
};

// One scene font as the desktop makes it at one device pixel ratio: Qt hints glyphs at a ratio
// of 1 and draws them unhinted above it, so the same height in device pixels may look
// different at two ratios. Advances are in device pixels at Ratio.
struct TStoredFont {
    double Ratio;
    int LogicalPixels;
    float Advances[256];
    TStoredGlyph Glyphs[256];
};

extern const unsigned char StoredGlyphBits[];
extern const TStoredFont StoredFonts[];
extern const int StoredFontCount;
