// The fountain: 2000 points thrown up from one spot, pulled down step by step and born again
// at the spot once they have dropped below it.

#include "scene/Fountain.h"

#include "math/FireUtils.h"
#include "math/Geometry.h"
#include "render/FrameGroups.h"
#include "render/GLTools.h"
#include "scene/ParticleView.h"

TVector4 FountainPositions[FountainParticleCount];
TVector4 FountainVelocities[FountainParticleCount];
std::int32_t FountainAges[FountainParticleCount];

namespace {

constexpr float BirthY = -0.5f;
constexpr double Pull = 0.005;
constexpr double SidewaysSpread = 20.0;
constexpr double UpwardSpread = 7.0;
constexpr double LeastUpwardSpeed = 0.01;

void GiveBirth(std::int32_t i)
{
    FountainPositions[i] = MakeVector(0.0f, BirthY, 0.0f);
    FountainAges[i] = 0;
    // Separate statements: the draws must come x, then y, then z.
    const double r1 = UniformRandom();
    const double r2 = UniformRandom();
    const double r3 = UniformRandom();
    FountainVelocities[i] = MakeVector(static_cast<float>((r1 - 0.5) / SidewaysSpread),
                                       static_cast<float>(r2 / UpwardSpread + LeastUpwardSpeed),
                                       static_cast<float>((r3 - 0.5) / SidewaysSpread));
}

}  // namespace

void SeedFountain()
{
    for (std::int32_t i = 0; i < FountainParticleCount; ++i)
        GiveBirth(i);
}

void StepFountainParticle(std::int32_t i)
{
    TVector4& position = FountainPositions[i];
    AddVectors(position, FountainVelocities[i], position);
    // A newborn keeps its fresh velocity for its first step: the pull starts with the next one.
    if (position.y < BirthY) {
        GiveBirth(i);
        return;
    }
    TVector4& velocity = FountainVelocities[i];
    velocity.y = static_cast<float>(velocity.y - Pull);
    ++FountainAges[i];
}

TFountainScale FountainScale(const TSceneSettings& settings)
{
    return {static_cast<float>(2.0 + 0.1 * static_cast<double>(settings.Value1)),
            static_cast<float>(4.0 + 0.1 * static_cast<double>(settings.Value2))};
}

void StepFountain()
{
    for (std::int32_t i = 0; i < FountainParticleCount; ++i)
        StepFountainParticle(i);
}

void DrawFountain(const TSceneSettings& settings, GLuint smallFont, TFrameMotion motion)
{
    FUNK_FRAME_STAGE(Example);
    PrintExampleCaption(TExample::Fountain, smallFont);

    glDisable(GL_LIGHTING);
    glColor4f(FountainColour.r, FountainColour.g, FountainColour.b, FountainColour.a);
    glTranslatef(0.0f, FountainOffsetY, 0.0f);
    const TFountainScale scale = FountainScale(settings);
    glScalef(scale.X, scale.Y, 1.0f);
    // Last transform before the vertices: each particle is turned about the fountain's own
    // origin, before the non-uniform scale.
    const TVector3f& axis = settings.RotationAxis;
    glRotatef(settings.RotationAngle, axis.x, axis.y, axis.z);

    CaptureParticleView();
    glBegin(GL_POINTS);
    // Two loops rather than a test per particle: the stepping frame is the one drawn ten times a
    // second.
    if (motion == TFrameMotion::Advance) {
        for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
            FUNK_FRAME_VERTEX_PARTICLE(i);
            StepFountainParticle(i);
            glVertex3fv(&FountainPositions[i].x);
        }
    } else {
        // Each point was stepped right before it was last drawn: where it is now is where the
        // last frame showed it.
        for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
            FUNK_FRAME_VERTEX_PARTICLE(i);
            glVertex3fv(&FountainPositions[i].x);
        }
    }
    glEnd();
}
