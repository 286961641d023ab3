#pragma once

#include <cstdint>

#include <GL/gl.h>

#include "scene/SceneFrame.h"
#include "scene/SceneSettings.h"
#include "math/Vectors.h"

inline constexpr std::int32_t FountainParticleCount = 2000;

inline constexpr TColour4f FountainColour{0.8f, 0.8f, 1.0f, 1.0f};
// The fountain's origin lies this far below the scene's.
inline constexpr float FountainOffsetY = -2.0f;

// The fountain's scale in x and y from Value1 and Value2 (z is 1).
struct TFountainScale {
    float X;
    float Y;
};
TFountainScale FountainScale(const TSceneSettings& settings);

extern TVector4 FountainPositions[FountainParticleCount];
extern TVector4 FountainVelocities[FountainParticleCount];
// The steps each particle has taken since its last birth: 0 for a newborn.
extern std::int32_t FountainAges[FountainParticleCount];

// Gives every particle its birth state, drawing x, y, z of each particle's velocity in turn.
void SeedFountain();

// Advances particle i (0 .. 1999) by one step: move, then rebirth below -0.5 or the pull.
void StepFountainParticle(std::int32_t i);

// One step for every particle in index order, as a fountain frame takes them, without drawing.
// The frame itself steps each particle right before its vertex, in its one pass.
void StepFountain();

// The fountain's part of a frame: captions, then one step and one point per particle under
// the fountain's translate, scale and the scene rotation; a redraw leaves out the steps.
void DrawFountain(const TSceneSettings& settings, GLuint smallFont,
                  TFrameMotion motion = TFrameMotion::Advance);
