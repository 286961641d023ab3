// funkenreigen-glyphs OUT.cpp: the scene fonts' glyphs as the desktop rasterises them, written
// as C++ for the browser edition (web/StoredGlyphs.h), at every height the fonts take at the
// stored ratios. Needs a display, as the desktop does: the fonts are resolved and hinted
// by the same platform.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <QGuiApplication>

#include "render/GLTools.h"
#include "render/desktop/FontRaster.h"
#include "scene/FrameRoad.h"

namespace {

// The ratios browsers commonly report; others take the nearest stored height.
constexpr double Ratios[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
constexpr int LogicalSizes[] = {SmallFontSize, LargeFontSize};

std::string FloatLiteral(float value)
{
    // Nine digits give a float back exactly; a whole number needs a point before its suffix.
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string literal = text;
    if (literal.find_first_of(".e") == std::string::npos)
        literal += ".0";
    return literal + "f";
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: funkenreigen-glyphs OUT.cpp\n";
        return 2;
    }

    std::set<int> heights;
    for (const int size : LogicalSizes)
        for (const double ratio : Ratios)
            heights.insert(static_cast<int>(ToDevicePixels(static_cast<float>(size), ratio)));

    std::ostringstream bits, bitmaps, advances;
    std::uint32_t offset = 0;
    for (const int height : heights) {
        TGlyphBitmap glyphs[256];
        GLfloat unused[256];
        if (!RasteriseFont(SceneFontFace, height, 1.0, glyphs, unused)) {
            std::cerr << "funkenreigen-glyphs: no font " << SceneFontFace << " at " << height
                      << " pixels\n";
            return 1;
        }
        bitmaps << "    {" << height << ", {\n";
        for (const TGlyphBitmap& glyph : glyphs) {
            bitmaps << "        {" << glyph.Width << ", " << glyph.Height << ", "
                    << FloatLiteral(glyph.XOrigin) << ", " << FloatLiteral(glyph.YOrigin) << ", "
                    << offset << "},\n";
            for (const GLubyte byte : glyph.Bits)
                bits << static_cast<int>(byte) << (++offset % 24 == 0 ? ",\n" : ",");
        }
        bitmaps << "    }},\n";
    }
    for (const int size : LogicalSizes) {
        TGlyphBitmap unused[256];
        GLfloat glyphAdvances[256];
        if (!RasteriseFont(SceneFontFace, size, 1.0, unused, glyphAdvances))
            return 1;
        advances << "    {" << size << ", {";
        for (const GLfloat advance : glyphAdvances)
            advances << FloatLiteral(advance) << ",";
        advances << "}},\n";
    }

    std::ofstream out(argv[1]);
    out << "// Made by funkenreigen-glyphs from the desktop's font; not to be edited.\n"
        << "#include \"web/StoredGlyphs.h\"\n\n"
        << "const unsigned char StoredGlyphBits[] = {\n"
        << bits.str() << "0};\n\n"
        << "const TStoredBitmaps StoredBitmaps[] = {\n"
        << bitmaps.str() << "};\n"
        << "const int StoredBitmapCount = " << heights.size() << ";\n\n"
        << "const TStoredAdvances StoredAdvances[] = {\n"
        << advances.str() << "};\n"
        << "const int StoredAdvanceCount = " << std::size(LogicalSizes) << ";\n\n"
        << "const double StoredRatios[] = {";
    for (const double ratio : Ratios)
        out << ratio << ",";
    out << "};\nconst int StoredRatioCount = " << std::size(Ratios) << ";\n";
    out.close();
    return out ? 0 : 1;
}
