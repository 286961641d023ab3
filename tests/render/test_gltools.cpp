/*
 * Checks the drawing of bitmap text, the box of a text's ink and the drawing of coordinate axes
 * against a real OpenGL context, by reading back pixels, depths, state or feedback. The context
 * and two fonts are made once and shared by the tests, while init resets the common drawing state
 * before each data row. Most text checks clear the picture, print one text and scan the colour
 * buffer for pixels that are not white. State that init does not reset, such as the depth range,
 * has to be put back by the test that changes it, and before its first check, since a failing
 * check returns at once.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QTest>

#include <GL/gl.h>

#include "render/GLTools.h"
#include "tests/support/GLTestContext.h"

namespace {

// The size of the context, of the viewport and of the buffers read back. TInk's index arithmetic
// relies on it too, so the three must stay the same.
constexpr int Width = 640;
constexpr int Height = 240;

// Pixels read back from the colour buffer; "ink" is everything that is not the white
// background.
struct TInk {
    // Four bytes a pixel, rows from the bottom up as glReadPixels delivers them. Pixel (20, 100)
    // starts at (100 * 640 + 20) * 4 = 256080.
    std::vector<GLubyte> Rgba;
    // Inclusive bounds. They start inside out, so that the first inked pixel sets all four through
    // min and max, and so that the loops over them run zero times on an empty picture.
    int Left = Width, Right = -1, Bottom = Height, Top = -1;
    int Count = 0;

    // Alpha is ignored: a white pixel counts as background whatever its alpha. There is no range
    // check, so x must lie in 0..Width - 1 and y in 0..Height - 1.
    bool At(int x, int y) const
    {
        const GLubyte* p = &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
        return p[0] != 255 || p[1] != 255 || p[2] != 255;
    }
    const GLubyte* Pixel(int x, int y) const
    {
        return &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
    }
    bool Empty() const { return Count == 0; }
    // The inked pixels relative to the lower left corner of their bounds.
    std::vector<std::pair<int, int>> Shape(int originX, int originY) const
    {
        std::vector<std::pair<int, int>> shape;
        // Going row by row from the bottom, then left to right, gives equal shapes equal vectors.
        // The offsets are taken from the origin passed in; with the raster position as origin, two
        // glyphs also differ when one merely sits elsewhere.
        for (int y = Bottom; y <= Top; ++y)
            for (int x = Left; x <= Right; ++x)
                if (At(x, y))
                    shape.emplace_back(x - originX, y - originY);
        return shape;
    }
};

// Reads the whole colour buffer and gathers the count and the bounds of the ink in one pass. It
// neither clears nor draws, so the caller decides what the picture holds.
TInk ReadInk()
{
    TInk ink;
    ink.Rgba.resize(static_cast<std::size_t>(Width) * Height * 4);
    glFinish();
    // The picture is taken from the back buffer, where the drawing goes; no test swaps buffers
    // before reading.
    glReadBuffer(GL_BACK);
    // Rows must follow each other without padding, because At and Pixel compute with exactly Width
    // * 4 bytes a row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, ink.Rgba.data());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (ink.At(x, y)) {
                ++ink.Count;
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Bottom = std::min(ink.Bottom, y);
                ink.Top = std::max(ink.Top, y);
            }
    return ink;
}

void ClearToWhite()
{
    // Must be the same pure white that TInk::At takes for background; any other colour would make
    // the whole window count as ink.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The raster position is in window coordinates and moves on with each glyph drawn. Under init's
// projection a unit is a pixel, so RasterX() minus the x a text was printed at is the text's total
// advance.
float RasterX()
{
    GLfloat position[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    return position[0];
}

// The fonts as the window builds them, measured by Qt's own text layout for comparison.
QFont ReferenceFont(int size)
{
    QFont font(QStringLiteral("Arial"));
    // A size in pixels, not points, so that the measured widths do not depend on the screen's
    // resolution and can be set against a font built with the same number.
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

// Qt Test runs initTestCase once, then the other slots in the order declared, with init before
// each run. A slot whose name ends in _data fills the table for the slot of the same name without
// that ending.
class TGLToolsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void printTextRestoresBlendingAndLighting_data();
    void printTextRestoresBlendingAndLighting();
    void printTextDrawsNothing_data();
    void printTextDrawsNothing();
    void printTextSetsALineFromTheRasterPosition();
    void glyphsSitOnTheBaseline_data();
    void glyphsSitOnTheBaseline();
    void inkedTextBoxIsWherePrintTextInks_data();
    void inkedTextBoxIsWherePrintTextInks();
    void inkedTextBoxIsNothingWithoutInk_data();
    void inkedTextBoxIsNothingWithoutInk();
    void accentedLettersAreTheirWindows1252Glyphs_data();
    void accentedLettersAreTheirWindows1252Glyphs();
    void controlAndUndefinedCodesDrawNothing_data();
    void controlAndUndefinedCodesDrawNothing();
    void printTextDrawsWhatItsGlyphListsDraw_data();
    void printTextDrawsWhatItsGlyphListsDraw();
    void buildingIgnoresAndRestoresTheUnpackState();
    void fontThatCannotBeMadeLeavesTheListsEmpty_data();
    void fontThatCannotBeMadeLeavesTheListsEmpty();

    void drawAxesDrawsThreeColouredLines_data();
    void drawAxesDrawsThreeColouredLines();
    void drawAxesDrawsSolidLinesOfTheGivenWidth();

private:
    // The default position lies well inside the view, leaving room below the baseline for
    // descenders. It prints in the current colour, which must not be white or nothing would count
    // as ink.
    TInk PrintAlone(GLuint font, const char* text, double x = 20, double y = 100);

    // The display lists behind LargeFont and SmallFont live in this context, so it has to stay for
    // as long as they are used.
    std::unique_ptr<TGLTestContext> GL;
    // The first of 256 consecutive display lists, one for each byte value: the glyph of code c is
    // list LargeFont + c. 0 means no lists, as glGenLists never hands out that name.
    GLuint LargeFont = 0;
    GLuint SmallFont = 0;
};

void TGLToolsTest::initTestCase()
{
    // Comes first, because glGenLists and the building of the fonts need a current context.
    GL = std::make_unique<TGLTestContext>(Width, Height);
    SmallFont = glGenLists(256);
    BuildBitmapFont(SmallFont, "Arial", 15);
    LargeFont = glGenLists(256);
    BuildBitmapFont(LargeFont, "Arial", 20);
    // glGenLists returns 0 when it cannot reserve a block of 256 lists.
    QVERIFY(LargeFont != 0 && SmallFont != 0);
}

// Every test starts from the same state: one window pixel per unit, origin lower left.
void TGLToolsTest::init()
{
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With this projection the coordinates given to PrintText are window pixels: (20, 100) lands
    // 20 pixels from the left and 100 from the bottom.
    glOrtho(0, Width, 0, Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Tests may switch these on and then return early from a failing check, so they are reset here
    // and not left to the tests. One test also replaces the blend function by one that keeps the
    // background.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    glColor3f(0.0f, 0.0f, 0.0f);
    // Tests that draw without PrintAlone, such as the one for the axes' width, rely on this clean
    // background.
    ClearToWhite();
}

TInk TGLToolsTest::PrintAlone(GLuint font, const char* text, double x, double y)
{
    // Without this the ink of an earlier text would be counted into the bounds of the new one.
    ClearToWhite();
    PrintText(font, text, x, y);
    return ReadInk();
}

void TGLToolsTest::printTextRestoresBlendingAndLighting_data()
{
    // The column names and types must match the QFETCH lines of the test exactly; Qt looks the
    // values up by name at run time, so the compiler does not notice a mismatch.
    QTest::addColumn<bool>("blending");
    QTest::addColumn<bool>("lighting");
    QTest::newRow("neither") << false << false;
    QTest::newRow("blending") << true << false;
    QTest::newRow("lighting") << false << true;
    QTest::newRow("both") << true << true;
}

void TGLToolsTest::printTextRestoresBlendingAndLighting()
{
    QFETCH(bool, blending);
    QFETCH(bool, lighting);
    // Were blending left on, this function would keep the white background; were lighting
    // left on, the raster colour would be lit (without lights a dark grey) instead of red.
    glBlendFunc(GL_ZERO, GL_ONE);
    if (blending)
        glEnable(GL_BLEND);
    if (lighting)
        glEnable(GL_LIGHTING);
    glColor3f(1.0f, 0.0f, 0.0f);

    PrintText(LargeFont, "Projekt FUNKENREIGEN", 20, 100);

    QCOMPARE(bool(glIsEnabled(GL_BLEND)), blending);
    QCOMPARE(bool(glIsEnabled(GL_LIGHTING)), lighting);
    const TInk ink = ReadInk();
    // Makes sure there is something to look at: on an empty picture the loops below would run zero
    // times and pass.
    QVERIFY(ink.Count > 100);
    for (int y = ink.Bottom; y <= ink.Top; ++y)
        for (int x = ink.Left; x <= ink.Right; ++x)
            if (ink.At(x, y)) {
                const GLubyte* p = ink.Pixel(x, y);
                // Exactly red is asked for, so a blended or antialiased edge would fail as well as
                // a lit colour.
                QVERIFY2(p[0] == 255 && p[1] == 0 && p[2] == 0,
                         qPrintable(QStringLiteral("(%1, %2) is %3 %4 %5")
                                        .arg(x)
                                        .arg(y)
                                        .arg(p[0])
                                        .arg(p[1])
                                        .arg(p[2])));
            }
}

void TGLToolsTest::printTextDrawsNothing_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("nullText");
    // A raster position just outside the view is invalid: not even the part of the text that
    // would fall inside is drawn.
    QTest::newRow("left of the view") << -1.0 << 100.0 << QByteArray("FUNKENREIGEN") << false;
    // The view begins at y = 0, so even half a unit below it makes the raster position invalid,
    // although the capitals would reach well into the window.
    QTest::newRow("below the view") << 20.0 << -0.5 << QByteArray("FUNKENREIGEN") << false;
    QTest::newRow("right of the view")
        << double(Width) + 1 << 100.0 << QByteArray("FUNKENREIGEN") << false;
    QTest::newRow("empty text") << 20.0 << 100.0 << QByteArray("") << false;
    // The null case needs a flag of its own: constData() of a null QByteArray points to an empty
    // string and is not nullptr.
    QTest::newRow("no text") << 20.0 << 100.0 << QByteArray() << true;
}

void TGLToolsTest::printTextDrawsNothing()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QByteArray, text);
    QFETCH(bool, nullText);
    // Switched on so that the calls that draw nothing are also seen to leave lighting as they
    // found it.
    glEnable(GL_LIGHTING);

    const TInk ink = PrintAlone(LargeFont, nullText ? nullptr : text.constData(), x, y);

    QVERIFY(ink.Empty());
    QVERIFY(glIsEnabled(GL_LIGHTING));
}

void TGLToolsTest::printTextSetsALineFromTheRasterPosition()
{
    const char* const title = "Projekt FUNKENREIGEN";
    const int x = 20, y = 100;
    const TInk ink = PrintAlone(LargeFont, title, x, y);
    // Has to be read before the next PrintAlone, which sets the raster position anew.
    const float advance = RasterX() - x;

    // One line, as long as Qt lays the same text out, give or take the rounding of each
    // glyph's advance to whole pixels.
    const qreal laidOut = QFontMetricsF(ReferenceFont(20))
                              .horizontalAdvance(QString::fromLatin1(title));
    // Rounding to whole pixels moves each advance by at most half a pixel. The title has 20
    // characters, so the two lengths may differ by up to 10 pixels.
    QVERIFY2(std::abs(advance - laidOut) <= 0.5 * std::strlen(title),
             qPrintable(QStringLiteral("%1 vs %2").arg(advance).arg(laidOut)));
    // Ink starts at the raster position (the P's left side bearing) and ends at the last
    // advance (the N's right side bearing).
    QVERIFY2(ink.Left >= x && ink.Left <= x + 3, qPrintable(QString::number(ink.Left)));
    // After the text the raster position stands at x + advance, so the last column belonging to it
    // is x + advance - 1. The range leaves up to three blank columns for the side bearing.
    QVERIFY2(ink.Right <= x + advance - 1 && ink.Right >= x + advance - 4,
             qPrintable(QString::number(ink.Right)));
    // Capitals reach about 0.72 em above the baseline, the j about 0.21 em below it.
    QVERIFY2(ink.Top >= y + 12 && ink.Top <= y + 15, qPrintable(QString::number(ink.Top)));
    QVERIFY2(ink.Bottom >= y - 6 && ink.Bottom <= y - 3, qPrintable(QString::number(ink.Bottom)));

    // The small font is smaller.
    const TInk small = PrintAlone(SmallFont, title, x, y);
    const float smallAdvance = RasterX() - x;
    // The sizes are in the ratio 15 / 20 = 0.75. A tenth either way allows for advances rounded
    // separately at each size.
    QVERIFY(smallAdvance < advance * 0.85f && smallAdvance > advance * 0.65f);
    QVERIFY(small.Top - small.Bottom < ink.Top - ink.Bottom);
}

void TGLToolsTest::glyphsSitOnTheBaseline_data()
{
    QTest::addColumn<QByteArray>("glyph");
    QTest::addColumn<int>("lowest");   // lowest inked row, relative to the baseline row
    QTest::addColumn<int>("highest");  // highest inked row, at least
    // Letters with flat feet, so the lowest row can be asked for exactly; round letters such as O
    // commonly dip a little below the baseline.
    for (const char* capital : {"E", "F", "H", "I", "K", "N", "R", "Z"})
        QTest::newRow(capital) << QByteArray(capital) << 0 << 12;
    QTest::newRow("x") << QByteArray("x") << 0 << 9;
    QTest::newRow(".") << QByteArray(".") << 0 << 1;
    // The test uses just the sign of a negative value: it marks a descender, and any lowest row
    // from -6 to -3 is accepted, not -5 alone.
    QTest::newRow("p") << QByteArray("p") << -5 << 9;
    // The hyphen floats: both its lowest and its highest row must be at least 4 rows above the
    // baseline.
    QTest::newRow("-") << QByteArray("-") << 4 << 4;
}

void TGLToolsTest::glyphsSitOnTheBaseline()
{
    QFETCH(QByteArray, glyph);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const int y = 100;
    const TInk ink = PrintAlone(LargeFont, glyph.constData(), 20, y);
    // The sign of lowest chooses the check: below zero a range for descenders, above zero a
    // minimum height, and zero the exact baseline row.
    if (lowest < 0)  // a descender: about 0.21 em
        QVERIFY2(ink.Bottom - y <= -3 && ink.Bottom - y >= -6,
                 qPrintable(QString::number(ink.Bottom - y)));
    else if (lowest > 0)  // above the baseline altogether
        QVERIFY2(ink.Bottom - y >= lowest, qPrintable(QString::number(ink.Bottom - y)));
    else
        QCOMPARE(ink.Bottom - y, 0);
    QVERIFY2(ink.Top - y >= highest, qPrintable(QString::number(ink.Top - y)));
}

// The page keeps its own panels clear of the scene's texts by this box, found without drawing:
// it must be the very pixels PrintText inks, wherever the raster position falls.
void TGLToolsTest::inkedTextBoxIsWherePrintTextInks_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("perspective");
    QTest::newRow("title") << true << QByteArray("Projekt FUNKENREIGEN") << 20.0 << 100.0 << false;
    QTest::newRow("accents, small")
        << false << QByteArray("\xC4ndern der Breite mit Value1") << 33.0 << 61.0 << false;
    // The position lies between pixels, so the box must round it just as the drawing does. The
    // escape \xFC ends before the g because g is no hexadecimal digit; one of the letters a to f
    // there would be taken into the escape.
    QTest::newRow("between pixels") << true << QByteArray("Fl\xFCge j") << 20.5 << 99.25 << false;
    // Blanks move the pen but leave no ink, so the box has to begin at the F and not at the raster
    // position.
    QTest::newRow("leading space") << true << QByteArray("  Feuer") << 7.0 << 20.0 << false;
    // A point of the scene projected as the title's is: where the raster position lands.
    QTest::newRow("projected") << true << QByteArray("Projekt FUNKENREIGEN") << -0.4 << 0.3 << true;
}

void TGLToolsTest::inkedTextBoxIsWherePrintTextInks()
{
    QFETCH(bool, large);
    QFETCH(QByteArray, text);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, perspective);
    if (perspective) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Here a unit is no longer a pixel. At distance 2 the point (-0.4, 0.3) comes to -0.4 / 2
        // = -0.2 and 0.3 / 2 / 0.375 = 0.4 in the range -1..1, which is pixel (0.8 * 320, 1.4 *
        // 120) = (256, 168).
        glFrustum(-1.0, 1.0, -0.375, 0.375, 1.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glTranslated(0.0, 0.0, -2.0);
    }
    const GLuint font = large ? LargeFont : SmallFont;
    // Asked for before the text is drawn, under the same matrices and viewport as the drawing that
    // follows; a change to either in between would make the two incomparable.
    const std::optional<TWindowBox> box = InkedTextBox(font, text.constData(), x, y);
    const TInk ink = PrintAlone(font, text.constData(), x, y);
    QVERIFY(!ink.Empty());
    QVERIFY(box.has_value());
    QCOMPARE(box->Left, ink.Left);
    QCOMPARE(box->Bottom, ink.Bottom);
    // The box is half open: Right and Top name the first column and row beyond the ink, while
    // TInk's bounds include the last inked ones. Ink ending in column 255 gives a Right of 256.
    QCOMPARE(box->Right, ink.Right + 1);
    QCOMPARE(box->Top, ink.Top + 1);
}

void TGLToolsTest::inkedTextBoxIsNothingWithoutInk_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("outsideView");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("spaces") << QByteArray("   ") << false;
    // Outside the view volume the raster position is invalid and PrintText draws nothing.
    QTest::newRow("behind the far plane") << QByteArray("Feuer") << true;
}

void TGLToolsTest::inkedTextBoxIsNothingWithoutInk()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, outsideView);
    // Moves the text from z = 0 to z = 5, while init's projection shows z from -1 to 1, so the
    // raster position becomes invalid though x and y are inside the window.
    if (outsideView)
        glTranslated(0.0, 0.0, 5.0);
    // Both are asked about the same text, so that a missing box is tied to a picture that is
    // really empty.
    QVERIFY(!InkedTextBox(LargeFont, text.constData(), 20, 100).has_value());
    QVERIFY(PrintAlone(LargeFont, text.constData(), 20, 100).Empty());
}

void TGLToolsTest::accentedLettersAreTheirWindows1252Glyphs_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("base");
    QTest::newRow("196 \u00c4") << 196 << QByteArray("A");
    QTest::newRow("228 \u00e4") << 228 << QByteArray("a");
    QTest::newRow("246 \u00f6") << 246 << QByteArray("o");
    QTest::newRow("220 \u00dc") << 220 << QByteArray("U");
    // 0x80..0x9F hold Windows-1252's own characters, not Latin-1's control codes.
    QTest::newRow("0x8A \u0160") << 0x8A << QByteArray("S");
    QTest::newRow("0x9E \u017e") << 0x9E << QByteArray("z");
    QTest::newRow("0x9F \u0178") << 0x9F << QByteArray("Y");
}

void TGLToolsTest::accentedLettersAreTheirWindows1252Glyphs()
{
    QFETCH(int, code);
    QFETCH(QByteArray, base);
    // Where char is signed, codes above 127 become negative here, but the byte is the same: 228 is
    // passed on as 0xE4. The array needs its own terminator since PrintText takes a C string.
    const char text[] = {static_cast<char>(code), '\0'};
    const int x = 20, y = 100;

    const TInk plain = PrintAlone(LargeFont, base.constData(), x, y);
    const TInk accented = PrintAlone(LargeFont, text, x, y);

    QVERIFY(!accented.Empty());
    // Rules out that the accented code was drawn as its plain base letter.
    QVERIFY(accented.Shape(x, y) != plain.Shape(x, y));
    // The letter itself, on the baseline, with its mark above it.
    QCOMPARE(accented.Bottom, plain.Bottom);
    QVERIFY(accented.Top >= plain.Top + 2);
    int sharedRows = 0, agreeingRows = 0;
    // The top four rows of the plain letter are left out, as the mark may reach into them or the
    // letter may be altered there. With rows 100 to 114 the loop compares 100 to 110, which makes
    // 11 shared rows, of which 10 must agree.
    for (int row = plain.Bottom; row <= plain.Top - 4; ++row, ++sharedRows) {
        bool same = true;
        // Compares the row over the whole window, so a letter shifted sideways does not count as
        // agreeing.
        for (int column = 0; column < Width; ++column)
            same = same && plain.At(column, row) == accented.At(column, row);
        agreeingRows += same;
    }
    QVERIFY2(agreeingRows >= sharedRows - 1,
             qPrintable(QStringLiteral("%1 of %2 rows").arg(agreeingRows).arg(sharedRows)));
}

void TGLToolsTest::controlAndUndefinedCodesDrawNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("inked");
    QTest::newRow("0x01") << 0x01 << false;
    QTest::newRow("tab") << 0x09 << false;
    QTest::newRow("line feed") << 0x0A << false;
    QTest::newRow("DEL") << 0x7F << false;
    // The five codes to which Windows-1252 assigns no character. The last argument of arg() writes
    // them in hexadecimal, so 129 is named "undefined 0x81".
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QTest::newRow(qPrintable(QStringLiteral("undefined 0x%1").arg(undefined, 0, 16)))
            << undefined << false;
    QTest::newRow("space") << 0x20 << false;
    QTest::newRow("no-break space") << 0xA0 << false;
    QTest::newRow("0x80 euro") << 0x80 << true;
    QTest::newRow("0x84 low quote") << 0x84 << true;
    QTest::newRow("0x85 ellipsis") << 0x85 << true;
    QTest::newRow("0x99 trade mark") << 0x99 << true;
    QTest::newRow("0xA4 currency") << 0xA4 << true;
    QTest::newRow("0xFF y diaeresis") << 0xFF << true;
}

void TGLToolsTest::controlAndUndefinedCodesDrawNothing()
{
    QFETCH(int, code);
    QFETCH(bool, inked);
    // Between two bars, so that a glyph's ink cannot hide outside the view.
    const char text[] = {'|', static_cast<char>(code), '|', '\0'};
    // The same bars without the code between them: whatever ink the longer text has beyond this is
    // the ink of the code under test.
    const char bars[] = {'|', '|', '\0'};
    const int x = 20, y = 100;

    const TInk alone = PrintAlone(LargeFont, bars, x, y);
    const TInk between = PrintAlone(LargeFont, text, x, y);

    // A blank code may move the second bar but must not add a pixel. The comparison gives true or
    // false, so a single line covers both kinds of row.
    QCOMPARE(between.Count > alone.Count, inked);
    // With an advance between them the second bar stands further right. For the control and
    // undefined codes nothing is asked about the advance.
    if (code == 0x20 || code == 0xA0 || inked)
        QVERIFY(between.Right > alone.Right);  // printable codes advance
}

namespace {

// Everything a text can leave behind: colour and depth of every pixel, the raster position,
// and the state that drawing it may touch on the way.
struct TTextOutcome {
    // Colour and depth are kept as raw buffers and later compared value by value, so a single
    // differing pixel shows.
    std::vector<GLubyte> Rgba;
    std::vector<GLuint> Depth;
    GLfloat Raster[4] = {};
    GLboolean RasterValid = GL_FALSE;
    GLfloat Colour[4] = {};
    GLfloat TexCoord[4] = {};
    // Slots 0 to 5 hold the values queried in ReadOutcome's list, in that order, and slot 6 the
    // texture environment mode.
    GLint Integers[7] = {};
    GLfloat AlphaReference = 0;
    GLboolean Enabled[7] = {};
};

// State that leaves a bitmap alone but not a textured quad, set up beside a text.
enum class TSideState { None, TextureMatrix, DepthRange };

// Takes the picture together with the state, straight after the drawing; anything changed between
// the two would be put down to the text.
TTextOutcome ReadOutcome()
{
    TTextOutcome outcome;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    outcome.Rgba.resize(static_cast<std::size_t>(Width) * Height * 4);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, outcome.Rgba.data());
    outcome.Depth.resize(static_cast<std::size_t>(Width) * Height);
    // Read as integers, so that the comparison of two depth buffers is exact.
    glReadPixels(0, 0, Width, Height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, outcome.Depth.data());
    glGetFloatv(GL_CURRENT_RASTER_POSITION, outcome.Raster);
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &outcome.RasterValid);
    glGetFloatv(GL_CURRENT_COLOR, outcome.Colour);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, outcome.TexCoord);
    // The array has six entries for the seven slots of Integers; the query of the texture
    // environment mode fills the last one. Another entry here needs a larger array and another
    // slot for that mode.
    const GLenum integers[] = {GL_MATRIX_MODE,           GL_TEXTURE_BINDING_2D,
                               GL_ALPHA_TEST_FUNC,       GL_CULL_FACE_MODE,
                               GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH};
    for (std::size_t i = 0; i < std::size(integers); ++i)
        glGetIntegerv(integers[i], &outcome.Integers[i]);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &outcome.Integers[6]);
    glGetFloatv(GL_ALPHA_TEST_REF, &outcome.AlphaReference);
    // Seven entries, exactly as many as Enabled has slots, so the two must grow together.
    const GLenum capabilities[] = {GL_TEXTURE_2D, GL_ALPHA_TEST, GL_CULL_FACE, GL_BLEND,
                                   GL_LIGHTING,   GL_DEPTH_TEST, GL_FOG};
    for (std::size_t i = 0; i < std::size(capabilities); ++i)
        outcome.Enabled[i] = glIsEnabled(capabilities[i]);
    return outcome;
}

}  // namespace

// Needed before QTest::addColumn and QFETCH can carry the type, and it has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TSideState)

void TGLToolsTest::printTextDrawsWhatItsGlyphListsDraw_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("occluded");
    QTest::addColumn<float>("alpha");
    QTest::addColumn<int>("viewportWidth");
    QTest::addColumn<TSideState>("sideState");
    QByteArray everyByte;
    // Starts at 1 because a zero byte would end the text for PrintText, which takes a C string,
    // while glCallLists goes by the length and would carry on.
    for (int code = 1; code < 256; ++code)
        everyByte.append(static_cast<char>(code));
    QTest::newRow("title on whole pixels") << true << QByteArray("Projekt FUNKENREIGEN") << 20.0
                                           << 100.0 << false << 1.0f << Width << TSideState::None;
    QTest::newRow("caption between pixels")
        << false << QByteArray("\xC4ndern der H\xF6he mit Value2") << 20.37 << 100.62 << false
        << 1.0f << Width << TSideState::None;
    // Halves are where two ways of rounding a position to a pixel are most likely to part.
    QTest::newRow("on pixel halves")
        << false << QByteArray("Beispiel 4.29: Erzeugung einer Font\xE4ne") << 7.5 << 3.5 << false
        << 1.0f << Width << TSideState::None;
    QTest::newRow("behind quads at and before its depth")
        << true << QByteArray("Projekt FUNKENREIGEN") << 20.25 << 100.75 << true << 1.0f << Width
        << TSideState::None;
    QTest::newRow("every byte, past the right edge")
        << false << everyByte << 3.0 << 50.0 << false << 1.0f << Width << TSideState::None;
    // The baseline is 5 rows below the top of the window, so the upper part of the capital is cut
    // off.
    QTest::newRow("past the top edge") << true << QByteArray("Projekt") << 300.0 << 235.0 << false
                                       << 1.0f << Width << TSideState::None;
    // Blending is off, so the alpha must not thin the text. A way of drawing that used alpha to
    // cut out the glyphs would have to cope with 0.25 as well as with 1.
    QTest::newRow("translucent colour") << true << QByteArray("Projekt FUNKENREIGEN") << 20.0
                                        << 100.0 << false << 0.25f << Width << TSideState::None;
    QTest::newRow("invalid position") << true << QByteArray("Projekt") << -1.0 << 100.0 << false
                                      << 1.0f << Width << TSideState::None;
    // A bitmap is cut only by the window, not by the viewport; here the left half of the
    // window shows the whole width of the view.
    QTest::newRow("past the viewport's edge")
        << true << QByteArray("Projekt FUNKENREIGEN") << 560.0 << 100.0 << false << 1.0f
        << Width / 2 << TSideState::None;
    // Neither the texture matrix nor the depth range touches a bitmap; both would move a quad's
    // texels or depth.
    QTest::newRow("texture matrix moved")
        << true << QByteArray("Projekt FUNKENREIGEN") << 20.0 << 100.0 << false << 1.0f << Width
        << TSideState::TextureMatrix;
    QTest::newRow("narrow depth range")
        << true << QByteArray("Projekt FUNKENREIGEN") << 20.25 << 100.75 << true << 1.0f << Width
        << TSideState::DepthRange;
}

// The fonts' lists are what every text was first drawn with: PrintText, however it draws, must
// give the very same pixels, depths, raster position and state.
void TGLToolsTest::printTextDrawsWhatItsGlyphListsDraw()
{
    QFETCH(bool, large);
    QFETCH(QByteArray, text);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, occluded);
    QFETCH(float, alpha);
    const GLuint font = large ? LargeFont : SmallFont;
    QFETCH(int, viewportWidth);
    QFETCH(TSideState, sideState);
    // Replaces init's full-width viewport; the next init sets it again. With half the width, x =
    // 560 lands on column 560 / 2 = 280, and the title then runs over the viewport's edge at 320.
    glViewport(0, 0, viewportWidth, Height);

    // The program's own drawing state: depth test and culling on, text at depth 0.5. Beside
    // it, state of other kinds at values of no default, which must come through unchanged.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // A texture bound by the caller, so that a PrintText that binds one of its own is seen to bind
    // this one again.
    GLuint ownTexture = 0;
    glGenTextures(1, &ownTexture);
    glBindTexture(GL_TEXTURE_2D, ownTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    // The alpha test itself stays off, so these values do not change the picture; they are there
    // to be found again afterwards.
    glAlphaFunc(GL_LEQUAL, 0.3f);
    glTexCoord4f(0.1f, 0.2f, 0.3f, 0.4f);
    // The matrix mode deliberately stays on the texture matrix while the text is drawn. It is
    // among the values compared, so PrintText must work from any mode and return to the one it
    // found.
    glMatrixMode(GL_TEXTURE);
    if (sideState == TSideState::TextureMatrix)
        glTranslatef(0.25f, 0.125f, 0.0f);
    // Moves the text's depth from 0.5 to 0.2 + 0.5 * 0.4 = 0.4.
    if (sideState == TSideState::DepthRange)
        glDepthRange(0.2, 0.6);
    // Draws the same scene either through the font's lists, which gives the reference, or through
    // PrintText. Both start from a cleared picture and set the colour anew, so the first run
    // cannot influence the second.
    const auto draw = [&](bool throughLists) {
        glClearColor(1.0f, 1.0f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (occluded) {
            // At the text's own depth over its right part, which the text must not pass, and
            // just nearer over its left.
            glColor4f(0.2f, 0.6f, 0.2f, 1.0f);
            // Drawn at z = 0 like the text. The default depth test passes only what is nearer, so
            // text at equal depth is rejected. This shape and the quad after it run
            // counter-clockwise, otherwise culling would remove them.
            glRectf(80.0f, 90.0f, 600.0f, 130.0f);
            glBegin(GL_QUADS);
            // In init's projection a z of 0.001 gives a depth of 0.5 - 0.0005 = 0.4995 under the
            // default depth range, just in front of the text at 0.5.
            glVertex3f(0.0f, 0.0f, 0.001f);
            glVertex3f(80.0f, 0.0f, 0.001f);
            glVertex3f(80.0f, Height, 0.001f);
            glVertex3f(0.0f, Height, 0.001f);
            glEnd();
        }
        // Must come after the occluding shapes, which set a colour of their own, and before
        // glRasterPos2f, which fixes the colour the bitmaps are drawn in.
        glColor4f(0.1f, 0.2f, 0.7f, alpha);
        if (throughLists) {
            // glCallLists adds this base to each byte, so "P", code 80, calls list font + 80.
            glListBase(font);
            glRasterPos2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
            // The bytes must be read as unsigned: 0xC4 has to call list font + 196 and not one
            // below the base.
            glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.constData());
        } else {
            PrintText(font, text.constData(), x, y);
        }
        return ReadOutcome();
    };
    const TTextOutcome expected = draw(true);
    const TTextOutcome actual = draw(false);
    // From here to the deletion of the texture the state goes back to its defaults. This has to be
    // finished before the first check, since a failing one returns and init does not cover these
    // values.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // Clears the texture matrix, because the matrix mode is still GL_TEXTURE; it must therefore
    // stay ahead of the switch to GL_MODELVIEW.
    glLoadIdentity();
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &ownTexture);

    QVERIFY(actual.Rgba == expected.Rgba);
    QVERIFY(actual.Depth == expected.Depth);
    QCOMPARE(actual.RasterValid, expected.RasterValid);
    // Compared without tolerance: a text printed afterwards from this position would otherwise
    // start elsewhere than after the lists.
    QVERIFY(std::equal(std::begin(actual.Raster), std::end(actual.Raster),
                       std::begin(expected.Raster)));
    QVERIFY(std::equal(std::begin(actual.Colour), std::end(actual.Colour),
                       std::begin(expected.Colour)));
    QVERIFY(std::equal(std::begin(actual.TexCoord), std::end(actual.TexCoord),
                       std::begin(expected.TexCoord)));
    QVERIFY(std::memcmp(actual.Integers, expected.Integers, sizeof actual.Integers) == 0);
    QCOMPARE(actual.AlphaReference, expected.AlphaReference);
    QVERIFY(std::memcmp(actual.Enabled, expected.Enabled, sizeof actual.Enabled) == 0);
}

void TGLToolsTest::buildingIgnoresAndRestoresTheUnpackState()
{
    // A caller that left the unpack state set for its own images.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // Bitmaps are unpacked when a list is compiled, not when it is called. If the font were built
    // with this bit order, row length or skipped rows in force, its glyphs would be garbled for
    // good.
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    const GLuint font = glGenLists(256);
    BuildBitmapFont(font, "Arial", 20);

    GLint alignment = 0, lsbFirst = 0, rowLength = 0, skipRows = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsbFirst);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    // The defaults come back before the checks, so that a failing one does not leave later tests
    // with this state.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    QCOMPARE(alignment, 8);
    QCOMPARE(lsbFirst, GLint(GL_TRUE));
    QCOMPARE(rowLength, 7);
    QCOMPARE(skipRows, 2);

    const char* const title = "Projekt FUNKENREIGEN";
    const TInk built = PrintAlone(font, title, 20, 100);
    const TInk reference = PrintAlone(LargeFont, title, 20, 100);
    QVERIFY(!built.Empty());
    // LargeFont was built from the same face and size before any unpack state was changed, so the
    // pictures must agree in each byte.
    QVERIFY(built.Rgba == reference.Rgba);
    glDeleteLists(font, 256);
}

void TGLToolsTest::fontThatCannotBeMadeLeavesTheListsEmpty_data()
{
    QTest::addColumn<QByteArray>("face");
    // A flag again stands for the null pointer, which a QByteArray cannot hand out through
    // constData().
    QTest::addColumn<bool>("nullFace");
    QTest::addColumn<int>("size");
    QTest::newRow("no face name") << QByteArray() << true << 20;
    QTest::newRow("size 0") << QByteArray("Arial") << false << 0;
    QTest::newRow("negative size") << QByteArray("Arial") << false << -20;
}

void TGLToolsTest::fontThatCannotBeMadeLeavesTheListsEmpty()
{
    QFETCH(QByteArray, face);
    QFETCH(bool, nullFace);
    QFETCH(int, size);
    // A block of its own, so that the attempt cannot touch the fonts the other tests share.
    // glGenLists creates the lists empty, which is also how they must be left.
    const GLuint font = glGenLists(256);
    BuildBitmapFont(font, nullFace ? nullptr : face.constData(), size);

    const TInk ink = PrintAlone(font, "Projekt FUNKENREIGEN", 20, 100);
    QVERIFY(ink.Empty());
    // Empty lists contain no advance either: the raster position is set to 20 and still stands
    // there after the whole text.
    QCOMPARE(RasterX(), 20.0f);
    glDeleteLists(font, 256);
}

void TGLToolsTest::drawAxesDrawsThreeColouredLines_data()
{
    QTest::addColumn<bool>("lighting");
    QTest::newRow("unlit") << false;
    // Lit without lights, the axes would come out dark grey.
    QTest::newRow("lit") << true;
}

void TGLToolsTest::drawAxesDrawsThreeColouredLines()
{
    QFETCH(bool, lighting);
    // 200 x 200 pixels over [-10, 10] in x, y and z: window = 100 + 10 * (x, y), depth 0.5 - z / 20.
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LINE_STIPPLE);
    // A width and a colour that are neither the defaults nor what the axes use, so that the checks
    // at the end can tell a value given back from one left behind.
    glLineWidth(3.5f);
    glColor4f(0.3f, 0.4f, 0.5f, 0.6f);
    if (lighting)
        glEnable(GL_LIGHTING);

    // Feedback returns the lines as transformed vertices with their colours, so the ends can be
    // checked exactly and without regard to how lines are turned into pixels.
    const std::vector<TFeedbackPrimitive> lines = CaptureFeedback([] { DrawAxes(5, 6, 7, 2); });

    struct TExpected {
        float x, y, z, r, g, b;
    };
    // The lengths 5, 6 and 7 end at 100 + 10 * 5 = 150 in x, at 100 + 10 * 6 = 160 in y, and at a
    // depth of 0.5 - 7 / 20 = 0.15.
    const TExpected ends[3] = {
        {150, 100, 0.5f, 1, 0, 0}, {100, 160, 0.5f, 0, 1, 0}, {100, 100, 0.15f, 0, 0, 1}};
    QCOMPARE(lines.size(), std::size_t(3));
    for (int i = 0; i < 3; ++i) {
        // OpenGL reports a line with the reset token when the stipple pattern starts afresh on it;
        // either token stands for a single line with two vertices.
        const auto token = static_cast<GLint>(lines[i].Token);
        QVERIFY(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN);
        QCOMPARE(lines[i].Vertices.size(), std::size_t(2));
        const TFeedbackVertex& from = lines[i].Vertices[0];
        const TFeedbackVertex& to = lines[i].Vertices[1];
        const TExpected& e = ends[i];
        // Each axis has to start at the origin, which is the middle of the viewport at depth 0.5.
        QVERIFY(qAbs(from.x - 100) < 1e-3f && qAbs(from.y - 100) < 1e-3f &&
                qAbs(from.z - 0.5f) < 1e-3f);
        QVERIFY2(
            qAbs(to.x - e.x) < 1e-3f && qAbs(to.y - e.y) < 1e-3f && qAbs(to.z - e.z) < 1e-3f,
            qPrintable(
                QStringLiteral("line %1 ends at %2 %3 %4").arg(i).arg(to.x).arg(to.y).arg(to.z)));
        for (const TFeedbackVertex& v : lines[i].Vertices)
            QVERIFY2(v.r == e.r && v.g == e.g && v.b == e.b && v.a == 1.0f,
                     qPrintable(QStringLiteral("line %1 coloured %2 %3 %4 %5")
                                    .arg(i)
                                    .arg(v.r)
                                    .arg(v.g)
                                    .arg(v.b)
                                    .arg(v.a)));
    }

    QCOMPARE(bool(glIsEnabled(GL_LIGHTING)), lighting);
    // Lighting and line width are given back, but stippling is left off and the current colour
    // stays the opaque blue of the z axis. Code that calls DrawAxes has to reckon with this.
    QVERIFY(!glIsEnabled(GL_LINE_STIPPLE));
    GLfloat width = 0, colour[4] = {};
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    QCOMPARE(width, 3.5f);
    QCOMPARE(colour[0], 0.0f);
    QCOMPARE(colour[1], 0.0f);
    QCOMPARE(colour[2], 1.0f);
    QCOMPARE(colour[3], 1.0f);
}

void TGLToolsTest::drawAxesDrawsSolidLinesOfTheGivenWidth()
{
    // A stipple that would break the x axis into 8-pixel dashes.
    glLineStipple(1, 0x00FF);
    glEnable(GL_LINE_STIPPLE);
    // Puts the origin on the centre of pixel (50, 100), so that rounding at a pixel's edge does
    // not decide which rows or columns the axes cover.
    glTranslatef(50.5f, 100.5f, 0.0f);

    DrawAxes(400, 100, 0, 4);

    // The columns checked below, 60 to 439, stay clear of the upright y axis near column 50 and of
    // the far end at 450, where other colours or the line's end could disturb the count.
    const TInk ink = ReadInk();
    // The x axis runs red from the origin to x = 450, without gaps and four pixels wide.
    for (int x = 60; x < 440; ++x) {
        // Counts the red pixels among 20 rows around the axis and does not name the rows: a line
        // of even width cannot lie evenly about a pixel's centre, and which side gets the extra
        // row is left open.
        int red = 0;
        for (int y = 90; y < 110; ++y) {
            const GLubyte* p = ink.Pixel(x, y);
            red += p[0] == 255 && p[1] == 0 && p[2] == 0;
        }
        QVERIFY2(red == 4,
                 qPrintable(QStringLiteral("column %1 has %2 red pixels").arg(x).arg(red)));
    }
}

// Supplies main, which creates the application object before the tests run. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TGLToolsTest)
#include "test_gltools.moc"
