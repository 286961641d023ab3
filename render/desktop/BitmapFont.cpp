#include "render/desktop/FontRaster.h"

#include "render/GLTools.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

#include "render/GlyphBatch.h"
#include "render/desktop/Windows1252.h"

namespace {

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

}  // namespace

bool RasteriseFont(const char* faceName, int size, double pixelRatio, TGlyphBitmap (&bitmaps)[256],
                   GLfloat (&glyphAdvances)[256])
{
    // Fonts need the running application's font database; without it, or without a usable
    // name, size or ratio, there is no font.
    if (!qGuiApp || !faceName || size <= 0 || !(pixelRatio > 0.0))
        return false;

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
        return false;

    for (int code = 0; code < 256; ++code) {
        const char16_t character = Windows1252ToUnicode(static_cast<unsigned char>(code));
        const QList<quint32> glyphs = pixelFont.glyphIndexesForString(QString(QChar(character)));
        const quint32 glyph = glyphs.isEmpty() ? 0 : glyphs.first();
        const QList<QPointF> advances = layoutFont.advancesForGlyphIndexes(QList<quint32>{glyph});
        glyphAdvances[code] = advances.isEmpty()
                                  ? 0.0f
                                  : static_cast<GLfloat>(std::round(advances.first().x()) *
                                                         pixelRatio);
        bitmaps[code] = IsControl(character) ? TGlyphBitmap{} : RasteriseGlyph(pixelFont, glyph);
    }
    return true;
}

void BuildBitmapFont(GLuint listBase, const char* faceName, int size, double pixelRatio)
{
    // Without a font the lists stay as they are.
    TGlyphBitmap bitmaps[256];
    GLfloat glyphAdvances[256] = {};
    if (!RasteriseFont(faceName, size, pixelRatio, bitmaps, glyphAdvances))
        return;

    TBitmapUnpackState unpack;
    for (int code = 0; code < 256; ++code) {
        const TGlyphBitmap& bitmap = bitmaps[code];
        // An empty glyph still gets a pointer: Mesa compiles a glBitmap without pixels into a
        // list that does not move the raster position either, which would swallow spaces.
        static const GLubyte noPixels = 0;
        glNewList(listBase + static_cast<GLuint>(code), GL_COMPILE);
        glBitmap(bitmap.Width, bitmap.Height, bitmap.XOrigin, bitmap.YOrigin, glyphAdvances[code],
                 0.0f, bitmap.Bits.empty() ? &noPixels : bitmap.Bits.data());
        glEndList();
    }
    BuildGlyphAtlas(listBase, bitmaps, glyphAdvances);
}
