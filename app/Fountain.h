#pragma once

#include <cstdint>

#include <GL/gl.h>

#include "app/SceneSettings.h"
#include "math/Vectors.h"

inline constexpr std::int32_t FountainParticleCount = 2000;

extern TVector4 FountainPositions[FountainParticleCount];
extern TVector4 FountainVelocities[FountainParticleCount];

// Gives every particle its birth state, drawing x, y, z of each particle's velocity in turn.
void SeedFountain();

// Advances particle i (0 .. 1999) by one step: move, then rebirth below -0.5 or the pull.
void StepFountainParticle(std::int32_t i);

struct TFountainScale {
    float x;
    float y;
};

// The fountain's non-uniform scale: Value1 widens it, Value2 makes it taller.
TFountainScale FountainScale(const TSceneSettings& settings);

// The fountain's part of a frame: captions, then one step and one point per particle under
// the fountain's translate, scale and the scene rotation.
void DrawFountain(const TSceneSettings& settings, GLuint smallFont);
