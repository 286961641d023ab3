#pragma once

#include <GL/gl.h>

#include "scene/FrameRoad.h"

// The scene's two fonts in the page: display-list names as on the desktop, each with the glyph
// texture the desktop would make for it, from the glyphs stored at build time for the height
// the ratio gives. A ratio that is not stored takes the glyphs of the nearest stored one.
// Needs the page's context current.
TSceneFonts MakePageFonts(double pixelRatio);
void RemakePageFonts(const TSceneFonts& fonts, double pixelRatio);
