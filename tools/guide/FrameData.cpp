// What frames each example and how often a frame comes, read from the program's own tables
// and constants.

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "scene/Fire.h"
#include "scene/PanelControls.h"
#include "scene/SceneControls.h"
#include "scene/SceneFrame.h"
#include "tools/guide/GuideOutput.h"

namespace {

// The menu's name of each example, as the picture tool takes it.
const char* ExampleName(TExample example)
{
    switch (example) {
    case TExample::None: return "none (before the first menu command)";
    case TExample::Fountain: return "fountain";
    case TExample::Fire: return "fire";
    case TExample::Fireworks: return "fireworks";
    }
    throw std::runtime_error("an example the guide does not know");
}

// The frame's colours are the scene's named ones; a colour of another name is news to the page.
std::string ColourName(const TColour4f& colour)
{
    const auto same = [&](const TColour4f& other) {
        return colour.r == other.r && colour.g == other.g && colour.b == other.b &&
               colour.a == other.a;
    };
    if (same(PaleGround))
        return "pale yellow (`PaleGround`)";
    if (same(Black))
        return "black (`Black`)";
    if (same(White))
        return "white (`White`)";
    throw std::runtime_error("a frame colour the guide does not name");
}

// The guide's frame pictures are drawn in a scene of this size, its flame's in one of this.
constexpr int PictureWidth = 1280;
constexpr int PictureHeight = 720;
constexpr int FirePictureWidth = 640;
constexpr int FirePictureHeight = 360;

// How much larger the parallel projection draws what lies this far before the eye than the
// perspective does, in a scene of this size: the perspective's unit there spans
// height / (2 distance tan(angle / 2)) pixels, the parallel's width / (2 ParallelHalfWidth).
double ParallelOverPerspective(double distance, int width, int height)
{
    const double halfAngle = FieldOfView / 2.0 * std::numbers::pi / 180.0;
    return width * distance * std::tan(halfAngle) / (ParallelHalfWidth * height);
}

// The scene's width over its height from which on parallel draws larger at that distance.
double EvenShape(double distance) { return 1.0 / ParallelOverPerspective(distance, 1, 1); }

std::string Size(int width, int height)
{
    return std::to_string(width) + " × " + std::to_string(height);
}

void WriteProjections(const std::filesystem::path& folder)
{
    std::string text =
        "Perspective (`gluPerspective`): an angle of view of " + Fixed(FieldOfView, 0) +
        "° from the scene's bottom to its top (`FieldOfView`), across as wide as the scene's "
        "shape makes it, and clipping planes " +
        Fixed(NearPlane, 0) + " and " + Fixed(FarPlane, 0) +
        " units before the eye (`NearPlane`, `FarPlane`): nothing nearer or "
        "farther is drawn. Parallel (`glOrtho`): " +
        Fixed(2.0 * ParallelHalfWidth, 0) +
        " scene units across the scene's width, whatever its size (`ParallelHalfWidth` either "
        "side of the middle), its height in proportion, and the same planes.\n\n";

    const TPanelControl& viewpoints = PanelControl("RadioGroup3");
    TMarkdownTable eyes({"*Blickpunkt*", "eye x, y, z", "eye to the origin",
                         "parallel's size over perspective's at the origin"});
    for (std::size_t index = 0; index < viewpoints.Items.size(); ++index) {
        TSceneSettings settings;
        ChooseViewpoint(settings, static_cast<int>(index));
        const TVector3f& eye = settings.Eye;
        const double distance = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
        eyes.Row({viewpoints.Items[index],
                  Fixed(eye.x, 0) + ", " + Fixed(eye.y, 0) + ", " + Fixed(eye.z, 0),
                  Fixed(distance, 2),
                  Fixed(ParallelOverPerspective(distance, PictureWidth, PictureHeight), 2)});
    }
    TSceneSettings front;
    ChooseViewpoint(front, 0);
    text += eyes.Text() + "\nThe last column for a scene of " + Size(PictureWidth, PictureHeight) +
            " pixels, the pictures' size. From the front, parallel draws the origin larger than "
            "perspective only in a scene more than " +
            Fixed(EvenShape(front.Eye.z), 2) +
            " times as wide as it is tall, and smaller in any narrower one.\n";
    SaveText(folder / "frame-projections.md", text);

    SaveText(
        folder / "fire-view.md",
        "The flame's own view stands it " + Fixed(FireViewDistance, 0) +
            " units before the eye (`FireViewDistance`). At that distance the parallel "
            "projection draws it at " +
            Fixed(ParallelOverPerspective(FireViewDistance, FirePictureWidth, FirePictureHeight),
                  2) +
            " times its size in perspective in a scene of " +
            Size(FirePictureWidth, FirePictureHeight) +
            " pixels, and larger only in a scene more "
            "than " +
            Fixed(EvenShape(FireViewDistance), 2) + " times as wide as it is tall.\n");
}

}  // namespace

void WriteFrameData(const std::filesystem::path& folder)
{
    TMarkdownTable frames({"example", "ground", "title", "cleared and titled by"});
    for (const TExampleFrame& frame : ExampleFrames)
        frames.Row({ExampleName(frame.Example), ColourName(frame.Ground),
                    ColourName(frame.TitleColour),
                    frame.OwnClear ? "the example itself (`BeginOwnFrame`), after the axes"
                                   : "the frame (`ClearToGround`, `PrintProjectTitle`)"});
    SaveText(folder / "frame-examples.md", frames.Text());

    const double ticksPerSecond = 1000.0 / TimerInterval;
    SaveText(folder / "frame-tick.md",
             "The interval (`TimerInterval`): " + std::to_string(TimerInterval) + " ms, " +
                 Fixed(ticksPerSecond, 0) + " ticks a second. The flame advances by " +
                 Fixed(FireTickStep, 2) + " time units a tick (`FireTickStep`), " +
                 Fixed(ticksPerSecond * FireTickStep, 2) + " a second.\n");

    WriteProjections(folder);
}
