#pragma once

#include <memory>

#include <GL/gl.h>

#include "particles/FireParticles.h"

inline constexpr std::int32_t FireParticleCount = 500;

// The flame: 500 flame particles, the flame's parameters registered in cells that the system
// keeps alive, and the warm-up of 501 updates of 0.1. Makes no OpenGL call.
std::unique_ptr<TParticleSystem> CreateFireSystem();

// The flame's own view, in place of the camera: neither the viewpoint nor the scene rotation
// moves it. Loads the model-view matrix, which must be current.
void LoadFireView();

// The fire's part of a frame: black ground, white texts, the fixed view, the flame.
void DrawFire(TParticleSystem& fireSystem, GLuint largeFont, GLuint smallFont);
