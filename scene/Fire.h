#pragma once

#include <memory>

#include <GL/gl.h>

#include "particles/FireParticles.h"

inline constexpr std::int32_t FireParticleCount = 500;
// The time each timer tick advances the flame by, shown or not.
inline constexpr float FireTickStep = 0.05f;
// Before its first frame the flame burns for this many updates of this step.
inline constexpr int FireWarmUpUpdates = 501;
inline constexpr float FireWarmUpStep = 0.1f;

// The flame: 500 flame particles, the flame's parameters registered in cells that the system
// keeps alive, and the warm-up. Makes no OpenGL call.
std::unique_ptr<TParticleSystem> CreateFireSystem();

// The flame as it is before its warm-up: its particles born, its parameters registered.
std::unique_ptr<TParticleSystem> CreateColdFireSystem();
// The warm-up: FireWarmUpUpdates updates of FireWarmUpStep.
void WarmUpFire(TParticleSystem& system);

// The flame with only its first count discs (at least one), the later ones taken away: pictures
// of how the discs' light adds up. Each disc kept keeps the life it has; a count at or above the
// flame's own leaves it whole.
void KeepFirstFireDiscs(TParticleSystem& flame, int count);

// The flame stands ten units before the eye and a little below its line of sight, flattened in
// depth so that its discs overlap as a glow.
inline constexpr float FireViewDistance = 10.0f;
inline constexpr float FireViewDrop = 1.0f;
inline constexpr float FireViewScaleXY = 0.3f;
inline constexpr float FireViewScaleZ = 0.5f;

// The flame's own view, in place of the camera: neither the viewpoint nor the scene rotation
// moves it. Loads the model-view matrix, which must be current.
void LoadFireView();

// The fire's part of a frame: black ground, white texts, the fixed view, the flame.
void DrawFire(TParticleSystem& fireSystem, GLuint largeFont, GLuint smallFont);
