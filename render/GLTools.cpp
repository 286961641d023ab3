#include "render/GLTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include <QFont>
#include <QObject>
#include <QOpenGLContext>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes it leaves undefined
// keep their C1 control code point, as Windows' own conversion does.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t Windows1252ToUnicode(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return Windows1252High[code - 0x80];
    return code;
}

// Control codes, DEL and the undefined codes have no picture; a glyph the font may map them
// to (often its missing-glyph box) would only litter a text with boxes.
bool IsControl(char16_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

QString Windows1252ToString(const char* text)
{
    QString result;
    for (; *text; ++text)
        result += QChar(Windows1252ToUnicode(static_cast<unsigned char>(*text)));
    return result;
}

// One glyph as glBitmap wants it: rows bottom-up, 8 pixels a byte with the leftmost in the
// high bit, rows padded to whole bytes (unpack alignment 1).
struct TGlyphBitmap {
    GLsizei Width = 0;
    GLsizei Height = 0;
    GLfloat XOrigin = 0;
    GLfloat YOrigin = 0;
    std::vector<GLubyte> Bits;
};

TGlyphBitmap RasteriseGlyph(const QRawFont& font, quint32 glyph)
{
    TGlyphBitmap bitmap;
    const QRectF bounds = font.boundingRect(glyph);
    if (bounds.isEmpty())
        return bitmap;

    // Paint the glyph with its pen position at (penX, baseline) into an image with room
    // around the bounds the font states, then cut out the pixels it really set.
    const int margin = 4 + static_cast<int>(font.pixelSize()) / 8;
    const int penX = margin - static_cast<int>(std::floor(bounds.left()));
    const int baseline = margin - static_cast<int>(std::floor(bounds.top()));
    const int imageWidth = penX + static_cast<int>(std::ceil(bounds.right())) + margin;
    const int imageHeight = baseline + static_cast<int>(std::ceil(bounds.bottom())) + margin;

    QImage image(imageWidth, imageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::black);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(penX, baseline), run);
    }

    const auto isSet = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) >= 128;
    };
    int left = imageWidth, right = -1, top = imageHeight, bottom = -1;
    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
            if (isSet(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return bitmap;

    bitmap.Width = right - left + 1;
    bitmap.Height = bottom - top + 1;
    // Image row baseline - 1 is the first pixel row above the baseline, which is the raster
    // position's own row; so the bottom row lies bottom - baseline + 1 rows below it.
    bitmap.XOrigin = static_cast<GLfloat>(penX - left);
    bitmap.YOrigin = static_cast<GLfloat>(bottom - baseline + 1);
    const int rowBytes = (bitmap.Width + 7) / 8;
    bitmap.Bits.assign(static_cast<std::size_t>(rowBytes) * bitmap.Height, 0);
    for (int row = 0; row < bitmap.Height; ++row) {
        const int y = bottom - row;
        GLubyte* out = bitmap.Bits.data() + static_cast<std::size_t>(row) * rowBytes;
        for (int column = 0; column < bitmap.Width; ++column)
            if (isSet(left + column, y))
                out[column / 8] |= static_cast<GLubyte>(0x80u >> (column % 8));
    }
    return bitmap;
}

// glBitmap takes its pixels through the unpack state, which the caller may have set for
// other uses; it is replaced for the build and put back afterwards.
class TBitmapUnpackState {
public:
    TBitmapUnpackState()
    {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            glGetIntegerv(Names[i], &Saved[i]);
            glPixelStorei(Names[i], Wanted[i]);
        }
    }
    ~TBitmapUnpackState()
    {
        for (std::size_t i = 0; i < std::size(Names); ++i)
            glPixelStorei(Names[i], Saved[i]);
    }
    TBitmapUnpackState(const TBitmapUnpackState&) = delete;
    TBitmapUnpackState& operator=(const TBitmapUnpackState&) = delete;

private:
    static constexpr GLenum Names[] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
                                       GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                                       GL_UNPACK_LSB_FIRST, GL_UNPACK_SWAP_BYTES};
    static constexpr GLint Wanted[] = {1, 0, 0, 0, GL_FALSE, GL_FALSE};
    GLint Saved[std::size(Names)] = {};
};

// Display-listed glyphs are drawn by Mesa as one textured quad each, with the fixed cost of a
// draw per character. The same glyphs are therefore also kept in one texture per font, so that
// a text becomes one batch of quads with exactly the pixels, depth and colour the bitmaps give.
struct TAtlasGlyph {
    GLfloat Advance = 0;
    GLint Width = 0;
    GLint Height = 0;
    GLfloat XOrigin = 0;
    GLfloat YOrigin = 0;
    GLfloat S0 = 0, T0 = 0, S1 = 0, T1 = 0;
};

struct TGlyphAtlas {
    const QOpenGLContext* Context = nullptr;
    GLuint ListBase = 0;
    GLuint Texture = 0;
    TAtlasGlyph Glyphs[256];
};

// Few fonts exist at a time (two in the program); a fixed table keeps PrintText free of
// allocations and its look-up a short scan.
constexpr std::size_t AtlasCapacity = 16;
TGlyphAtlas Atlases[AtlasCapacity];

TGlyphAtlas* FindAtlas(const QOpenGLContext* context, GLuint listBase)
{
    if (!context)
        return nullptr;
    for (TGlyphAtlas& atlas : Atlases)
        if (atlas.Context == context && atlas.ListBase == listBase)
            return &atlas;
    return nullptr;
}

void ForgetAtlasesOf(const QOpenGLContext* context)
{
    for (TGlyphAtlas& atlas : Atlases)
        if (atlas.Context == context)
            atlas = TGlyphAtlas{};
}

// Packs the glyphs row by row into one alpha texture, a set bit becoming alpha 255.
void BuildGlyphAtlas(GLuint listBase, const TGlyphBitmap (&bitmaps)[256], const GLfloat (&advances)[256])
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    TGlyphAtlas* atlas = FindAtlas(context, listBase);
    if (!atlas) {
        for (TGlyphAtlas& free : Atlases)
            if (!free.Context) {
                atlas = &free;
                break;
            }
        if (!atlas)
            return;
        // Forget the context's fonts with it, before another context can take its address.
        if (std::none_of(std::begin(Atlases), std::end(Atlases),
                         [context](const TGlyphAtlas& a) { return a.Context == context; }))
            QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, context,
                             [context] { ForgetAtlasesOf(context); });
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
                    pixels[static_cast<std::size_t>(bottom + row) * AtlasWidth + left + column] = 255;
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

// Where glBitmap would put each inked glyph of text, in window pixels, following the raster
// position as Mesa moves it: in single floats, one advance at a time. Returns false when a
// glyph would leave the viewport, where a quad is clipped but a bitmap is not.
bool FitsViewport(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                  GLfloat rasterX, GLfloat rasterY, const GLint (&viewport)[4])
{
    GLfloat x = rasterX;
    for (GLsizei i = 0; i < length; ++i) {
        const TAtlasGlyph& glyph = atlas.Glyphs[text[i]];
        if (glyph.Width > 0) {
            const GLint left = static_cast<GLint>(std::floor(x - glyph.XOrigin));
            const GLint bottom = static_cast<GLint>(std::floor(rasterY - glyph.YOrigin));
            if (left < viewport[0] || bottom < viewport[1] ||
                left + glyph.Width > viewport[0] + viewport[2] ||
                bottom + glyph.Height > viewport[1] + viewport[3])
                return false;
        }
        x += glyph.Advance;
    }
    return true;
}

// Fragment state under which a bitmap and a textured quad could differ; the glyph lists
// draw the text then.
bool QuadsMatchBitmaps()
{
    // Feedback and selection report a bitmap as such, not as polygons.
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    if (renderMode != GL_RENDER)
        return false;
    static constexpr GLenum bitmapOnly[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
                                            GL_TEXTURE_CUBE_MAP, GL_ALPHA_TEST, GL_FOG,
                                            GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_FILL,
                                            GL_POLYGON_SMOOTH};
    for (const GLenum capability : bitmapOnly)
        if (glIsEnabled(capability))
            return false;
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    if (polygonMode[0] != GL_FILL || polygonMode[1] != GL_FILL)
        return false;
    GLfloat colour[4] = {};
    // The quads write the texture's alpha of 1 where a bitmap writes the raster colour's.
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    return colour[3] == 1.0f;
}

void DrawGlyphQuads(const TGlyphAtlas& atlas, const unsigned char* text, GLsizei length,
                    const GLfloat (&raster)[4], const GLint (&viewport)[4])
{
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLint envMode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    GLint alphaFunction = GL_ALWAYS;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunction);
    GLfloat alphaReference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaReference);
    GLfloat texCoord[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);

    // Window pixels straight to clip space, with the depth Mesa gives a bitmap at the raster
    // position: its z taken from [0, 1] to [-1, 1] as a single float.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (culling)
        glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas.Texture);
    // Colour from the current colour, which lighting being off makes the raster colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);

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
            const GLfloat x1 = static_cast<GLfloat>(left + glyph.Width - viewport[0]) * toClipX - 1.0f;
            const GLfloat y0 = static_cast<GLfloat>(bottom - viewport[1]) * toClipY - 1.0f;
            const GLfloat y1 = static_cast<GLfloat>(bottom + glyph.Height - viewport[1]) * toClipY - 1.0f;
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

    glAlphaFunc(static_cast<GLenum>(alphaFunction), alphaReference);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glDisable(GL_TEXTURE_2D);
    if (culling)
        glEnable(GL_CULL_FACE);
    glTexCoord4fv(texCoord);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
}

// Moves the raster position on as the glyphs' bitmaps would have: each glBitmap adds its
// advance to the single-float x, so the sum is taken the same way.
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

}  // namespace

float ToDevicePixels(float logicalPixels, double pixelRatio)
{
    const double devicePixels = std::floor(static_cast<double>(logicalPixels) * pixelRatio + 0.5);
    if (logicalPixels >= 1.0f && devicePixels < 1.0)
        return 1.0f;
    return static_cast<float>(devicePixels);
}

void BuildBitmapFont(GLuint listBase, const char* faceName, int size, double pixelRatio)
{
    // Fonts need the running application's font database; without it, or without a usable
    // name, size or ratio, there is no font and the lists stay as they are.
    if (!qGuiApp || !faceName || size <= 0 || !(pixelRatio > 0.0))
        return;

    QFont font(Windows1252ToString(faceName));
    // The size is the em height, the character height without internal leading.
    font.setPixelSize(size);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setStyleStrategy(QFont::NoAntialias);
    // The layout comes from the logical size, the pixels from the device size: hinted advances
    // at the device size are not the ratio times those at the logical size, and their rounding
    // errors would add up along a line.
    const QRawFont layoutFont = QRawFont::fromFont(font);
    font.setPixelSize(static_cast<int>(ToDevicePixels(static_cast<float>(size), pixelRatio)));
    const QRawFont pixelFont = QRawFont::fromFont(font);
    if (!layoutFont.isValid() || !pixelFont.isValid())
        return;

    TBitmapUnpackState unpack;
    TGlyphBitmap bitmaps[256];
    GLfloat glyphAdvances[256] = {};
    for (int code = 0; code < 256; ++code) {
        const char16_t character = Windows1252ToUnicode(static_cast<unsigned char>(code));
        const QList<quint32> glyphs = pixelFont.glyphIndexesForString(QString(QChar(character)));
        const quint32 glyph = glyphs.isEmpty() ? 0 : glyphs.first();
        const QList<QPointF> advances = layoutFont.advancesForGlyphIndexes(QList<quint32>{glyph});
        const GLfloat advance = advances.isEmpty()
                                    ? 0.0f
                                    : static_cast<GLfloat>(std::round(advances.first().x()) * pixelRatio);

        if (!IsControl(character))
            bitmaps[code] = RasteriseGlyph(pixelFont, glyph);
        glyphAdvances[code] = advance;
        const TGlyphBitmap& bitmap = bitmaps[code];
        // An empty glyph still gets a pointer: Mesa compiles a glBitmap without pixels into a
        // list that does not move the raster position either, which would swallow spaces.
        static const GLubyte noPixels = 0;
        glNewList(listBase + static_cast<GLuint>(code), GL_COMPILE);
        glBitmap(bitmap.Width, bitmap.Height, bitmap.XOrigin, bitmap.YOrigin, advance, 0.0f,
                 bitmap.Bits.empty() ? &noPixels : bitmap.Bits.data());
        glEndList();
    }
    BuildGlyphAtlas(listBase, bitmaps, glyphAdvances);
}

void PrintText(GLuint listBase, const char* text, double x, double y)
{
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

    const TGlyphAtlas* atlas = length > 0 ? FindAtlas(QOpenGLContext::currentContext(), listBase)
                                          : nullptr;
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
        // An invalid raster position draws nothing and stays where it is either way.
        glCallLists(length, GL_UNSIGNED_BYTE, text);
    }

    if (blending)
        glEnable(GL_BLEND);
    if (lighting)
        glEnable(GL_LIGHTING);
}

void DrawAxes(float xLength, float yLength, float zLength, float lineWidth)
{
    glDisable(GL_LINE_STIPPLE);
    GLfloat savedWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &savedWidth);
    glLineWidth(lineWidth);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    if (lighting)
        glDisable(GL_LIGHTING);

    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(xLength, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, yLength, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, zLength);
    glEnd();

    if (lighting)
        glEnable(GL_LIGHTING);
    glLineWidth(savedWidth);
}
