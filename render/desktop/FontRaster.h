#pragma once

#include <GL/gl.h>

#include "render/GlyphBatch.h"

// The glyphs of character codes 0..255 of the named font at the given character height in
// logical pixels, as BuildBitmapFont puts them into its display lists: each rasterised at the
// height in device pixels (ToDevicePixels), without antialiasing, with its advance at the
// logical height times the ratio. Byte c is the Windows-1252 character c; control codes have no
// pixels. False, and nothing written, when the font cannot be made (no running
// QGuiApplication, no such font, a size or ratio that is not positive).
bool RasteriseFont(const char* faceName, int size, double pixelRatio, TGlyphBitmap (&bitmaps)[256],
                   GLfloat (&glyphAdvances)[256]);
