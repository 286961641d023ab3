/*
 * Clears a frame, prints the title and captions, and measures the pixels they ink. Printing and
 * measuring use the same text and coordinates, so a measured box fits the printed text as long as
 * font, matrices and viewport are the same. BeginOwnFrame joins clear and title for an example
 * that starts its own frame.
 */
#include "scene/SceneFrame.h"

#include <algorithm>

#include "render/FrameGroups.h"
#include "render/GLTools.h"

namespace {

// Under the camera alone, so the title stands still whatever the scene rotation or example.
constexpr double TitleX = -5.0;
constexpr double TitleY = 10.0;

// The umlauts are Latin-1 bytes written as hex escapes. Such an escape swallows every hex digit
// after it, so one followed by a letter from a to f needs the string split there.
constexpr TCaptionLine FountainCaption[] = {
    {"Beispiel 4.29: Erzeugung einer Font\xE4ne", -4.0, -8.0},
    {"\xC4ndern der Breite mit Value1", -2.5, -9.0},
    {"\xC4ndern der H\xF6he mit Value2", -2.5, -9.8},
};
constexpr TCaptionLine FireCaption[] = {{"Beispiel 4.30: Erzeugung von Feuer", -3.0, -8.0}};
constexpr TCaptionLine FireworksCaption[] = {
    {"Beispiel 4.31: Erzeugung eines Feuerwerks", -4.0, -4.0}};

}  // namespace

void ClearToGround(const TExampleFrame& frame)
{
    FUNK_FRAME_STAGE(Clear);
    const TColour4f& ground = frame.Ground;
    glClearColor(ground.r, ground.g, ground.b, ground.a);
    // Depth is cleared too, so that nothing drawn earlier, such as the axes, can hide what
    // follows.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PrintProjectTitle(const TExampleFrame& frame, GLuint largeFont)
{
    FUNK_FRAME_STAGE(Title);
    const TColour4f& colour = frame.TitleColour;
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    PrintText(largeFont, ProjectTitle, TitleX, TitleY);
}

std::optional<TWindowBox> InkedProjectTitle(GLuint largeFont)
{
    return InkedTextBox(largeFont, ProjectTitle, TitleX, TitleY);
}

TCaptionLine ProjectTitleLine() { return {ProjectTitle, TitleX, TitleY}; }

std::span<const TCaptionLine> ExampleCaption(TExample example)
{
    switch (example) {
    case TExample::Fountain: return FountainCaption;
    case TExample::Fire: return FireCaption;
    case TExample::Fireworks: return FireworksCaption;
    // TExample::None ends here, and the empty span makes the loops over a caption do nothing.
    default: return {};
    }
}

void PrintExampleCaption(TExample example, GLuint smallFont)
{
    for (const TCaptionLine& line : ExampleCaption(example))
        PrintText(smallFont, line.Text, line.X, line.Y);
}

std::optional<TWindowBox> InkedExampleCaption(TExample example, GLuint smallFont)
{
    std::optional<TWindowBox> all;
    for (const TCaptionLine& line : ExampleCaption(example)) {
        const std::optional<TWindowBox> ink = InkedTextBox(smallFont, line.Text, line.X, line.Y);
        if (!ink)
            continue;
        // The first inked line gives the starting box; starting from zeros would stretch the
        // result to the window's corner.
        if (!all) {
            all = ink;
            continue;
        }
        // Lines spanning 100 to 300 and 120 to 350 join to 100 to 350.
        all->Left = std::min(all->Left, ink->Left);
        all->Bottom = std::min(all->Bottom, ink->Bottom);
        all->Right = std::max(all->Right, ink->Right);
        all->Top = std::max(all->Top, ink->Top);
    }
    return all;
}

void BeginOwnFrame(TExample example, GLuint largeFont)
{
    const TExampleFrame& frame = ExampleFrameOf(example);
    // The clear must come first, as it would wipe the title.
    ClearToGround(frame);
    PrintProjectTitle(frame, largeFont);
}
