#include "render/GlyphBatch.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Few fonts exist at a time (two in the program); a fixed table keeps PrintText free of
// allocations and its look-up a short scan.
constexpr std::size_t AtlasCapacity = 16;
TGlyphAtlas Atlases[AtlasCapacity];

TGlyphAtlas* FindAtlas(TGlyphContext context, GLuint listBase)
{
    if (!context)
        return nullptr;
    for (TGlyphAtlas& atlas : Atlases)
        if (atlas.Context == context && atlas.ListBase == listBase)
            return &atlas;
    return nullptr;
}

// The state the quads are drawn in, set and put back in one place. Window pixels go straight
// to clip space, textured from the atlas and cut at its alpha. Texturing and the alpha test are
// simply switched off afterwards: PrintText takes this way only when both were off.
class TGlyphQuadState {
public:
    explicit TGlyphQuadState(GLuint texture)
    {
        glGetIntegerv(GL_MATRIX_MODE, &MatrixMode);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &BoundTexture);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &EnvMode);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &AlphaFunction);
        glGetFloatv(GL_ALPHA_TEST_REF, &AlphaReference);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, TexCoord);
        Culling = glIsEnabled(GL_CULL_FACE);

        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        if (Culling)
            glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Colour from the current colour, which lighting being off makes the raster colour.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
    }
    ~TGlyphQuadState()
    {
        glAlphaFunc(static_cast<GLenum>(AlphaFunction), AlphaReference);
        glDisable(GL_ALPHA_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvMode);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(BoundTexture));
        glDisable(GL_TEXTURE_2D);
        if (Culling)
            glEnable(GL_CULL_FACE);
        glTexCoord4fv(TexCoord);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(MatrixMode));
    }
    TGlyphQuadState(const TGlyphQuadState&) = delete;
    TGlyphQuadState& operator=(const TGlyphQuadState&) = delete;

private:
    GLint MatrixMode = GL_MODELVIEW;
    GLint BoundTexture = 0;
    GLint EnvMode = GL_MODULATE;
    GLint AlphaFunction = GL_ALWAYS;
    GLfloat AlphaReference = 0;
    GLfloat TexCoord[4] = {};
    GLboolean Culling = GL_FALSE;
};

}  // namespace

void ForgetGlyphAtlasesOf(TGlyphContext context)
{
    for (TGlyphAtlas& atlas : Atlases)
        if (atlas.Context == context)
            atlas = TGlyphAtlas{};
}

const TGlyphAtlas* FindGlyphAtlas(GLuint listBase)
{
    return FindAtlas(CurrentGlyphContext(), listBase);
}

// Packs the glyphs row by row into one alpha texture, a set bit becoming alpha 255.
void BuildGlyphAtlas(GLuint listBase, const TGlyphBitmap (&bitmaps)[256],
                     const GLfloat (&advances)[256])
{
    const TGlyphContext context = CurrentGlyphContext();
    if (!context)
        return;
    TGlyphAtlas* atlas = FindAtlas(context, listBase);
    if (!atlas) {
        for (TGlyphAtlas& free : Atlases)
            if (!free.Context) {
                atlas = &free;
                break;
            }
        // With the table full this font gets no texture: FindGlyphAtlas knows nothing of it,
        // and PrintText draws its texts through the display lists, slower but the same.
        if (!atlas)
            return;
        // Forget the context's fonts with it, before another context can take its address.
        if (std::none_of(std::begin(Atlases), std::end(Atlases),
                         [context](const TGlyphAtlas& a) { return a.Context == context; }))
            WatchGlyphContext(context);
    }

    constexpr int AtlasWidth = 512;
    constexpr int Gap = 1;
    int x = 0, y = 0, rowHeight = 0;
    int positions[256][2] = {};
    for (int code = 0; code < 256; ++code) {
        const TGlyphBitmap& glyph = bitmaps[code];
        if (glyph.Bits.empty())
            continue;
        if (x + glyph.Width > AtlasWidth) {
            x = 0;
            y += rowHeight + Gap;
            rowHeight = 0;
        }
        positions[code][0] = x;
        positions[code][1] = y;
        x += glyph.Width + Gap;
        rowHeight = std::max(rowHeight, static_cast<int>(glyph.Height));
    }
    const int atlasHeight = std::max(1, y + rowHeight);
    std::vector<GLubyte> pixels(static_cast<std::size_t>(AtlasWidth) * atlasHeight, 0);
    for (int code = 0; code < 256; ++code) {
        const TGlyphBitmap& glyph = bitmaps[code];
        TAtlasGlyph& entry = atlas->Glyphs[code];
        entry = TAtlasGlyph{};
        entry.Advance = advances[code];
        if (glyph.Bits.empty())
            continue;
        entry.Width = glyph.Width;
        entry.Height = glyph.Height;
        entry.XOrigin = glyph.XOrigin;
        entry.YOrigin = glyph.YOrigin;
        const int left = positions[code][0];
        const int bottom = positions[code][1];
        entry.S0 = static_cast<GLfloat>(left) / AtlasWidth;
        entry.S1 = static_cast<GLfloat>(left + glyph.Width) / AtlasWidth;
        entry.T0 = static_cast<GLfloat>(bottom) / static_cast<GLfloat>(atlasHeight);
        entry.T1 = static_cast<GLfloat>(bottom + glyph.Height) / static_cast<GLfloat>(atlasHeight);
        const int rowBytes = (glyph.Width + 7) / 8;
        for (int row = 0; row < glyph.Height; ++row)
            for (int column = 0; column < glyph.Width; ++column)
                if (glyph.Bits[static_cast<std::size_t>(row) * rowBytes + column / 8] &
                    (0x80u >> (column % 8)))
                    pixels[static_cast<std::size_t>(bottom + row) * AtlasWidth + left + column] =
                        255;
    }

    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    if (!atlas->Texture)
        glGenTextures(1, &atlas->Texture);
    glBindTexture(GL_TEXTURE_2D, atlas->Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, AtlasWidth, atlasHeight, 0, GL_ALPHA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    atlas->Context = context;
    atlas->ListBase = listBase;
}

void DrawGlyphQuads(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                    const GLfloat (&raster)[4], const GLint (&viewport)[4])
{
    const TGlyphQuadState state(atlas.Texture);

    // The depth Mesa gives a bitmap at the raster position: its z taken from [0, 1] to
    // [-1, 1] as a single float, which the depth range of [0, 1] takes back unchanged.
    const GLfloat z = raster[2] * 2.0f - 1.0f;
    const GLfloat toClipX = 2.0f / static_cast<GLfloat>(viewport[2]);
    const GLfloat toClipY = 2.0f / static_cast<GLfloat>(viewport[3]);
    GLfloat x = raster[0];
    glBegin(GL_QUADS);
    for (GLsizei i = 0; i < length; ++i) {
        const TAtlasGlyph& glyph = atlas.Glyphs[text[i]];
        if (glyph.Width > 0) {
            const GLint left = static_cast<GLint>(std::floor(x - glyph.XOrigin));
            const GLint bottom = static_cast<GLint>(std::floor(raster[1] - glyph.YOrigin));
            const GLfloat x0 = static_cast<GLfloat>(left - viewport[0]) * toClipX - 1.0f;
            const GLfloat x1 = static_cast<GLfloat>(left + glyph.Width - viewport[0]) * toClipX -
                               1.0f;
            const GLfloat y0 = static_cast<GLfloat>(bottom - viewport[1]) * toClipY - 1.0f;
            const GLfloat y1 = static_cast<GLfloat>(bottom + glyph.Height - viewport[1]) * toClipY -
                               1.0f;
            glTexCoord2f(glyph.S0, glyph.T0);
            glVertex3f(x0, y0, z);
            glTexCoord2f(glyph.S1, glyph.T0);
            glVertex3f(x1, y0, z);
            glTexCoord2f(glyph.S1, glyph.T1);
            glVertex3f(x1, y1, z);
            glTexCoord2f(glyph.S0, glyph.T1);
            glVertex3f(x0, y1, z);
        }
        x += glyph.Advance;
    }
    glEnd();
}

// Each glBitmap adds its advance to the raster position's single-float x, so the bitmaps'
// position is that running sum. Added up first, the advances round differently at times (float
// addition does not regroup); only when both sums agree does one move by the total land where
// the glyphs' own moves would, otherwise the moves are made one glyph at a time.
void AdvanceRasterPosition(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                           GLfloat rasterX)
{
    GLfloat x = rasterX;
    GLfloat total = 0;
    for (GLsizei i = 0; i < length; ++i) {
        x += atlas.Glyphs[text[i]].Advance;
        total += atlas.Glyphs[text[i]].Advance;
    }
    if (rasterX + total == x) {
        glBitmap(0, 0, 0.0f, 0.0f, total, 0.0f, nullptr);
        return;
    }
    for (GLsizei i = 0; i < length; ++i)
        glBitmap(0, 0, 0.0f, 0.0f, atlas.Glyphs[text[i]].Advance, 0.0f, nullptr);
}
