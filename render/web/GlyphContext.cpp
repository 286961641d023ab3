// The page has one rendering context, for as long as it lives: its glyph textures all belong to
// it and are never forgotten.

#include "render/GlyphBatch.h"

namespace {

const char PageContext = 0;

}  // namespace

TGlyphContext CurrentGlyphContext() { return &PageContext; }

void WatchGlyphContext(TGlyphContext) {}
