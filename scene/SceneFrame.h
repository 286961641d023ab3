#pragma once

// What every frame of the scene shares, whichever example it shows: the view, the ground, the
// project title. The frame cycle reads it, the examples that clear the frame themselves use it,
// and the benchmark's bare scenes take their numbers from here.

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>

#include <GL/gl.h>

#include "render/GLTools.h"
#include "scene/SceneSettings.h"

struct TColour4f {
    float r;
    float g;
    float b;
    float a;
};

// The perspective projection's vertical field of view in degrees and its clipping planes; the
// parallel projection uses the same planes.
inline constexpr double FieldOfView = 50.0;
inline constexpr double NearPlane = 1.0;
inline constexpr double FarPlane = 100.0;
// The parallel projection shows this many scene units either side of the centre across; its
// height follows from the window's shape, so that a unit is as long upright as across.
inline constexpr double ParallelHalfWidth = 20.0;

// The point size from start-up until the fireworks set their own, in logical pixels.
inline constexpr float StartPointSize = 3.0f;

inline constexpr const char* ProjectTitle = "Projekt FUNKENREIGEN";

inline constexpr TColour4f PaleGround{1.0f, 1.0f, 0.9f, 1.0f};
inline constexpr TColour4f Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr TColour4f White{1.0f, 1.0f, 1.0f, 1.0f};

// How a frame of one example is framed.
struct TExampleFrame {
    TExample Example;
    TColour4f Ground;
    TColour4f TitleColour;
    // The example clears to its ground and prints the title again as its first drawing, after
    // the axes: nothing of the frame cycle's clear and title would be left, so the cycle skips
    // both. The clear colour, current colour and raster position are all set anew, so the
    // pixels and the state the frame leaves are the same either way.
    bool OwnClear;
};

inline constexpr TExampleFrame ExampleFrames[] = {
    {TExample::None, PaleGround, Black, false},
    {TExample::Fountain, PaleGround, Black, false},
    {TExample::Fire, Black, White, true},
    {TExample::Fireworks, Black, White, true},
};

// A value outside the enumeration, which only a cast can make, is framed as no example.
constexpr const TExampleFrame& ExampleFrameOf(TExample example)
{
    const auto row = static_cast<std::size_t>(example);
    return row < std::size(ExampleFrames) ? ExampleFrames[row] : ExampleFrames[0];
}

static_assert(
    [] {
        int row = 0;
        for (const TExampleFrame& frame : ExampleFrames) {
            if (static_cast<int>(frame.Example) != row++)
                return false;
        }
        return true;
    }(),
    "ExampleFrames has one row per example, in the order of TExample");

// Colour and depth cleared, the colour to the frame's ground.
void ClearToGround(const TExampleFrame& frame);

// The project title in the frame's title colour at the top of the scene, which leaves that
// colour current.
void PrintProjectTitle(const TExampleFrame& frame, GLuint largeFont);

// The pixels the project title inks under the current matrices and viewport (InkedTextBox).
std::optional<TWindowBox> InkedProjectTitle(GLuint largeFont);

// One line of an example's caption: its text (Latin-1, as the fonts hold it) and where it starts,
// in scene units under the camera alone, as the title stands.
struct TCaptionLine {
    const char* Text;
    double X;
    double Y;
};

// The project title as PrintProjectTitle prints it in the large font.
TCaptionLine ProjectTitleLine();

// The caption an example prints below its particles in the small font, line by line; none for
// no example.
std::span<const TCaptionLine> ExampleCaption(TExample example);

// The example's caption in the current colour.
void PrintExampleCaption(TExample example, GLuint smallFont);

// The pixels the example's caption inks under the current matrices and viewport, every line
// together (InkedTextBox); none where no line is inked.
std::optional<TWindowBox> InkedExampleCaption(TExample example, GLuint smallFont);

// The first drawing of an example with its own clear: the frame erased to the example's ground,
// the axes included, and the title printed again.
void BeginOwnFrame(TExample example, GLuint largeFont);
