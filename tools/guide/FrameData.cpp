// What frames each example and how often a frame comes, read from the program's own tables
// and constants.

#include <stdexcept>

#include "scene/Fire.h"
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
}
