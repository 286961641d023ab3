#include "scene/SceneFrame.h"

#include "render/FrameGroups.h"
#include "render/GLTools.h"

namespace {

// Under the camera alone, so the title stands still whatever the scene rotation or example.
constexpr double TitleX = -5.0;
constexpr double TitleY = 10.0;

}  // namespace

void ClearToGround(const TExampleFrame& frame)
{
    FUNK_FRAME_STAGE(Clear);
    const TColour4f& ground = frame.Ground;
    glClearColor(ground.r, ground.g, ground.b, ground.a);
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

void BeginOwnFrame(TExample example, GLuint largeFont)
{
    const TExampleFrame& frame = ExampleFrameOf(example);
    ClearToGround(frame);
    PrintProjectTitle(frame, largeFont);
}
