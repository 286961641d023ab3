// funkenreigen-glyphs OUT.cpp: the scene fonts' glyphs as the desktop rasterises them, at each
// of the device pixel ratios browsers commonly report, written as C++ for the browser edition
// (render/web/StoredGlyphs.h). Needs a display, as the desktop does: the fonts are resolved and
// hinted by the same platform.
//
// Qt takes the device pixel ratio once, when the application is made, and hints glyphs
// differently at different ratios; so each ratio is rasterised by a run of this program of its
// own (funkenreigen-glyphs --ratio R), which prints its fonts as text for this run to collect.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>

#include "render/desktop/FontRaster.h"
#include "scene/FrameRoad.h"

namespace {

constexpr const char* RatioTexts[] = {"1", "1.25", "1.5", "1.75", "2", "2.5", "3"};
constexpr int LogicalSizes[] = {SmallFontSize, LargeFontSize};

std::string FloatLiteral(double value)
{
    // Nine digits give a float back exactly; a whole number needs a point before its suffix.
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    std::string literal = text;
    if (literal.find_first_of(".e") == std::string::npos)
        literal += ".0";
    return literal;
}

// The child's part: every scene font at this process's ratio, one "font" line each, then a line
// per code: advance, width, height, x origin, y origin and the bitmap's bytes.
int PrintFonts(int argc, char* argv[], const char* ratioText)
{
    // As the picture tool sets its ratio: the desktop's own factor off, this one global.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", ratioText);
    QGuiApplication application(argc, argv);
    const double ratio = std::strtod(ratioText, nullptr);
    for (const int size : LogicalSizes) {
        TGlyphBitmap bitmaps[256];
        GLfloat advances[256];
        if (!RasteriseFont(SceneFontFace, size, ratio, bitmaps, advances)) {
            std::cerr << "funkenreigen-glyphs: no font " << SceneFontFace << " at " << size
                      << " pixels and ratio " << ratioText << "\n";
            return 1;
        }
        std::cout << "font " << ratioText << " " << size << "\n";
        for (int code = 0; code < 256; ++code) {
            const TGlyphBitmap& glyph = bitmaps[code];
            std::cout << FloatLiteral(advances[code]) << " " << glyph.Width << " " << glyph.Height
                      << " " << FloatLiteral(glyph.XOrigin) << " " << FloatLiteral(glyph.YOrigin);
            for (const GLubyte byte : glyph.Bits)
                std::cout << " " << static_cast<int>(byte);
            std::cout << "\n";
        }
    }
    return std::cout ? 0 : 1;
}

bool ReadRatio(const std::string& program, const char* ratioText, std::ostringstream& fonts,
               std::ostringstream& bits, std::uint32_t& offset)
{
    const std::string command = "'" + program + "' --ratio " + ratioText;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    std::string text;
    char buffer[65536];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        text.append(buffer, read);
    if (pclose(child) != 0)
        return false;

    std::istringstream lines(text);
    std::string line;
    int fontsRead = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, ratio;
        int size = 0;
        words >> word >> ratio >> size;
        if (word != "font")
            return false;
        std::ostringstream advances, glyphs;
        for (int code = 0; code < 256; ++code) {
            if (!std::getline(lines, line))
                return false;
            std::istringstream glyph(line);
            std::string advance, xOrigin, yOrigin;
            int width = 0, height = 0;
            glyph >> advance >> width >> height >> xOrigin >> yOrigin;
            advances << advance << "f,";
            glyphs << "{" << width << "," << height << "," << xOrigin << "f," << yOrigin << "f,"
                   << offset << "},\n";
            for (int byte; glyph >> byte;)
                bits << byte << (++offset % 24 == 0 ? ",\n" : ",");
        }
        fonts << "    {" << ratio << ", " << size << ", {" << advances.str() << "},\n{"
              << glyphs.str() << "}},\n";
        ++fontsRead;
    }
    return fontsRead == static_cast<int>(std::size(LogicalSizes));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--ratio")
        return PrintFonts(argc, argv, argv[2]);
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: funkenreigen-glyphs OUT.cpp\n";
        return 2;
    }

    std::ostringstream fonts, bits;
    std::uint32_t offset = 0;
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    for (const char* ratio : RatioTexts) {
        if (error || !ReadRatio(program, ratio, fonts, bits, offset)) {
            std::cerr << "funkenreigen-glyphs: the fonts at ratio " << ratio << " failed\n";
            return 1;
        }
    }

    std::ofstream out(argv[1]);
    out << "// Made by funkenreigen-glyphs from the desktop's font; not to be edited.\n"
        << "#include \"render/web/StoredGlyphs.h\"\n\n"
        << "const unsigned char StoredGlyphBits[] = {\n"
        << bits.str() << "0};\n\n"
        << "const TStoredFont StoredFonts[] = {\n"
        << fonts.str() << "};\n"
        << "const int StoredFontCount = " << std::size(RatioTexts) * std::size(LogicalSizes)
        << ";\n";
    out.close();
    return out ? 0 : 1;
}
