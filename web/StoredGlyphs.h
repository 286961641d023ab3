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

// Every glyph of the font at one height in device pixels.
struct TStoredBitmaps {
    int DevicePixels;
    TStoredGlyph Glyphs[256];
};

// The advances at one height in logical pixels, rounded to whole pixels: a ratio's advance is
// this times the ratio, as on the desktop.
struct TStoredAdvances {
    int LogicalPixels;
    float Advances[256];
};

extern const unsigned char StoredGlyphBits[];
extern const TStoredBitmaps StoredBitmaps[];
extern const int StoredBitmapCount;
extern const TStoredAdvances StoredAdvances[];
extern const int StoredAdvanceCount;
// The device pixel ratios whose every height is stored.
extern const double StoredRatios[];
extern const int StoredRatioCount;
