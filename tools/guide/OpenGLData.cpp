// What one frame asks of OpenGL: the view's numbers from the program's own constants and
// controls, and the calls of recorded frames, counted from the desktop's traces (the calls
// folder, written by scripts/guide.sh and held against fresh traces by test_guide_calls).

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <stdexcept>

#include "scene/Fire.h"
#include "scene/Fountain.h"
#include "scene/SceneControls.h"
#include "scene/SceneFrame.h"
#include "scene/SceneState.h"
#include "tools/guide/GuideOutput.h"

namespace {

// The screens the parallel projection's height is shown for: the guide's pictures, the
// tracer's example and an upright window.
struct TScreen {
    // In pixels. WriteProjection divides by Width, so a screen in the list must not have a width
    // of zero.
    int Width;
    int Height;
};
constexpr TScreen ProjectionScreens[] = {{1280, 720}, {640, 400}, {600, 800}};

std::string Size(const TScreen& screen)
{
    return std::to_string(screen.Width) + " × " + std::to_string(screen.Height);
}

std::string Vector(const TVector3f& v, int decimals)
{
    return "(" + Fixed(v.x, decimals) + ", " + Fixed(v.y, decimals) + ", " + Fixed(v.z, decimals) +
           ")";
}

// The height of the scene a perspective with the program's angle shows at a distance.
double SeenHeight(double distance)
{
    // Half the angle, turned from degrees to radians, gives half the height at that distance, and
    // doubling it gives the whole. The height grows in step with the distance: with an angle of
    // 90°, a distance of 10 would show 20 units.
    return 2.0 * distance * std::tan(FieldOfView / 2.0 * std::numbers::pi / 180.0);
}

void WriteProjection(const std::filesystem::path& folder)
{
    // Viewpoint 0 is the front view. The text below takes its z alone as the distance from the eye
    // to the origin, which holds only while that eye lies on the z axis.
    const TVector3f front = [] {
        TSceneSettings settings;
        ChooseViewpoint(settings, 0);
        return settings.Eye;
    }();
    std::string text = "Perspective (`gluPerspective`): a vertical angle of " +
                       Fixed(FieldOfView, 0) + "° (`FieldOfView`), the near plane at " +
                       Fixed(NearPlane, 0) + " and the far plane at " + Fixed(FarPlane, 0) +
                       " units before the eye (`NearPlane`, `FarPlane`), the width from the " +
                       "viewport's shape. Seen from the front, " + Fixed(front.z, 0) +
                       " units away, the origin's plane shows " + Fixed(SeenHeight(front.z), 2) +
                       " units from bottom to top; the flame, " + Fixed(FireViewDistance, 0) +
                       " units before its eye, stands in a height of " +
                       Fixed(SeenHeight(FireViewDistance), 2) + ".\n\n";
    TMarkdownTable parallel({"scene (pixels)", "parallel (`glOrtho`): left to right",
                             "bottom to top", "units a pixel"});
    for (const TScreen& screen : ProjectionScreens) {
        // As the frame computes it, in doubles.
        const double bottom = (screen.Height * -ParallelHalfWidth) / screen.Width;
        // The width shown is fixed and the height follows from the screen's shape: at 1280 × 720
        // the bottom lies at 0.5625 of the half width below the middle, at 600 × 800 at 1.33 of
        // it. One figure for units a pixel is therefore enough, as it is the same across and
        // upwards.
        parallel.Row({Size(screen),
                      Fixed(-ParallelHalfWidth, 1) + " to " + Fixed(ParallelHalfWidth, 1),
                      Fixed(bottom, 2) + " to " + Fixed(-bottom, 2),
                      Fixed(2.0 * ParallelHalfWidth / screen.Width, 4)});
    }
    // The text ends in a blank line, which Markdown needs to begin the table as a block of its
    // own.
    SaveText(folder / "opengl-projection.md", text + parallel.Text());
}

void WriteViewpoints(const std::filesystem::path& folder)
{
    // Paired by position with the indices ChooseViewpoint takes. A change in the order or number
    // of viewpoints there must be followed here and in the loop's bound.
    static const char* const names[] = {"from the front", "from the front right",
                                        "from the front, above", "from the front right, above"};
    TMarkdownTable views({"Blickpunkt", "eye (`gluLookAt`)", "distance to the origin"});
    for (int index = 0; index < 4; ++index) {
        // Fresh settings for each row, so that no viewpoint starts from what the one before it
        // set.
        TSceneSettings settings;
        ChooseViewpoint(settings, index);
        const TVector3f& eye = settings.Eye;
        // The distance comes from the unrounded eye, so it can differ slightly from what the whole
        // numbers beside it would give.
        views.Row({names[index], Vector(eye, 0),
                   Fixed(std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z), 2)});
    }
    SaveText(folder / "opengl-viewpoints.md", views.Text());
}

void WriteTransforms(const std::filesystem::path& folder)
{
    // The scale is computed from default settings, while the row's "Value1 = Value2 = 0" is fixed
    // text: the two agree only as long as new settings start with both values at 0.
    const TFountainScale scale = FountainScale(TSceneSettings{});
    TMarkdownTable transforms({"example", "model-view matrix, after the camera", "in the code"});
    transforms.Row({"fountain",
                    "`glTranslatef(0, " + Fixed(FountainOffsetY, 1) + ", 0)`, `glScalef(" +
                        Fixed(scale.X, 1) + ", " + Fixed(scale.Y, 1) +
                        ", 1)` at Value1 = Value2 = 0, `glRotatef(angle, axis)`",
                    "`DrawFountain`"});
    // Only the numbers follow the program's constants. The calls and their order are written out
    // by hand and have to be kept in step with LoadFireView. Distance and drop are negated here
    // because the view looks along negative z and the flame is moved down.
    transforms.Row({"fire",
                    "`glLoadIdentity()`: the camera is dropped; `glTranslatef(0, 0, " +
                        Fixed(-FireViewDistance, 1) + ")`, `glTranslatef(0, " +
                        Fixed(-FireViewDrop, 1) + ", 0)`, `glScalef(" + Fixed(FireViewScaleXY, 1) +
                        ", " + Fixed(FireViewScaleXY, 1) + ", " + Fixed(FireViewScaleZ, 1) + ")`",
                    "`LoadFireView`"});
    transforms.Row({"fireworks", "none: the sparks are placed in the camera's view as it is",
                    "`DrawFireworks`"});
    SaveText(folder / "opengl-transforms.md", transforms.Text());
}

// One recorded frame: each function's calls.
using TCallCounts = std::map<std::string, long>;

// Reads rows of a function's name and its count, separated by white space. If a name comes twice,
// the later count replaces the earlier. A file that cannot be opened or yields no row throws, so a
// caller never gets an empty frame.
TCallCounts ReadCounts(const std::filesystem::path& path)
{
    std::ifstream table(path);
    if (!table)
        throw std::runtime_error("cannot read " + path.string());
    std::string header;
    // The column titles are skipped first: read as a row, a title in place of the count would end
    // the loop before any count was taken.
    std::getline(table, header);
    TCallCounts counts;
    std::string function;
    long calls = 0;
    while (table >> function >> calls)
        counts[function] = calls;
    if (counts.empty())
        throw std::runtime_error(path.string() + " holds no calls");
    return counts;
}

// Adds up the variants of a call by the start of their names: with glColor3f at 5 and glColor4f at
// 2, the prefix "glColor" gives 7.
long Sum(const TCallCounts& counts, const std::vector<std::string>& prefixes)
{
    long sum = 0;
    for (const auto& [function, calls] : counts)
        for (const std::string& prefix : prefixes)
            if (function.starts_with(prefix)) {
                sum += calls;
                // A function counts once, even if several of the prefixes fit its name.
                break;
            }
    return sum;
}

// Matches the whole name, unlike Sum. A function the frame did not call has no entry and counts as
// 0.
long Of(const TCallCounts& counts, const std::string& function)
{
    const auto found = counts.find(function);
    return found == counts.end() ? 0 : found->second;
}

long Total(const TCallCounts& counts) { return Sum(counts, {""}); }

// Puts a comma wherever a multiple of three digits is still to come, except at the very start:
// 1234567 gets one with six digits left and one with three, giving 1,234,567, while 123456 gets no
// leading comma. Meant for counts of zero or more, since a minus sign would be taken for a digit.
std::string Grouped(long value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

void WriteCalls(const std::filesystem::path& folder, const std::filesystem::path& calls)
{
    // The first entry is both the file's name without ".tsv" and the key in frames, the second the
    // row's label. The two fireworks keys are looked up again below.
    static const char* const cases[][2] = {{"fountain", "fountain, 20 ticks, axes on"},
                                           {"fire", "fire, 20 ticks"},
                                           {"fireworks-100", "fireworks, 100 sparks, 10 ticks"},
                                           {"fireworks-9999", "fireworks, 9999 sparks, 10 ticks"}};
    std::map<std::string, TCallCounts> frames;
    TMarkdownTable table({"frame (1280 × 720)", "calls", "`glBegin` … `glEnd` blocks", "vertices",
                          "colours", "point sizes", "texts", "glyph quads", "state queries"});
    for (const auto& [name, description] : cases) {
        const TCallCounts& counts = frames[name] = ReadCounts(calls / (std::string(name) + ".tsv"));
        // A glyph's quad has four corners with one texture coordinate each, so 48 glTexCoord2f
        // calls make 12 quads.
        table.Row({description, Grouped(Total(counts)), Grouped(Of(counts, "glBegin")),
                   Grouped(Sum(counts, {"glVertex"})), Grouped(Sum(counts, {"glColor"})),
                   Grouped(Of(counts, "glPointSize")), Grouped(Of(counts, "glListBase")),
                   Grouped(Of(counts, "glTexCoord2f") / 4),
                   Grouped(Sum(counts, {"glGet", "glIsEnabled"}))});
    }
    SaveText(folder / "opengl-calls.md", table.Text());

    // The loop has filled both entries. A key spelt differently here would not fail but add an
    // empty frame with a total of 0.
    const TCallCounts& few = frames["fireworks-100"];
    const TCallCounts& many = frames["fireworks-9999"];
    const long moreSparks = 9999 - 100;
    // The two frames are taken to differ only in their 9899 extra sparks. If the larger made
    // 49,495 calls more, that would be 5 a spark.
    const long perSpark = (Total(many) - Total(few)) / moreSparks;
    // Multiplying back finds a remainder the whole-number division dropped: a difference of 49,496
    // would also give 5, but 5 × 9899 is 49,495, so it throws instead of publishing a rounded
    // figure. The table of calls is already saved by then.
    if (perSpark * moreSparks != Total(many) - Total(few))
        throw std::runtime_error("the sparks' calls are not a whole number a spark");
    SaveText(folder / "opengl-spark-calls.md",
             "Each spark more is " + std::to_string(perSpark) +
                 " calls more (`glColor3f`, `glPointSize`, `glBegin`, `glVertex3f`, `glEnd`): " +
                 "the 9999-spark frame makes " + Grouped(Total(many)) + " calls, " +
                 Grouped(Of(many, "glBegin")) + " of them `glBegin`.\n");
}

void WriteText(const std::filesystem::path& folder)
{
    constexpr int listsAFont = 256;  // one a byte of the Windows-1252 texts
    // The counts follow this array's length, two fonts making 512 lists, but the sentence names
    // just the first two sizes: a third font would need new wording as well.
    const int fonts[] = {SmallFontSize, LargeFontSize};
    SaveText(folder / "opengl-text.md",
             "Made once, at start-up: " + std::to_string(std::size(fonts)) + " fonts (" +
                 std::to_string(fonts[0]) + " and " + std::to_string(fonts[1]) +
                 " pixels high), each as " + std::to_string(listsAFont) +
                 " display lists of one `glBitmap` a character (" +
                 std::to_string(listsAFont * static_cast<int>(std::size(fonts))) +
                 " lists) and as one texture of the same glyphs.\n");
}

}  // namespace

// The folder must exist already; main creates it. The steps share no state. WriteCalls alone reads
// recorded files and comes last, so a missing recording still leaves the other four pages written
// before its exception ends the run.
void WriteOpenGLData(const std::filesystem::path& folder, const std::filesystem::path& calls)
{
    WriteProjection(folder);
    WriteViewpoints(folder);
    WriteTransforms(folder);
    WriteText(folder);
    WriteCalls(folder, calls);
}
