#include "render/desktop/Windows1252.h"

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes it leaves undefined
// keep their C1 control code point, as Windows' own conversion does.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Windows1252ToUnicode(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return Windows1252High[code - 0x80];
    return code;
}

// A glyph the font may map these to (often its missing-glyph box) would only litter a text
// with boxes.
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
