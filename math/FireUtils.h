#pragma once

#include <cstdint>
#include <functional>

// The program's one uniform random source: each call returns the next value u, 0 <= u < 1.
double UniformRandom();

// Reseeds the built-in generator from the clock. The program calls it at start-up and in
// every fireworks frame.
void SeedRandom();

// Reseeds the built-in generator with a fixed seed, for reproducible runs (tests, pictures).
void SeedRandomWith(std::uint64_t seed);

// Replaces the source of UniformRandom with the given function (its values must lie in
// [0, 1)); an empty function restores the built-in generator. SeedRandom and
// SeedRandomWith only ever reseed the built-in generator, so an injected source keeps its
// sequence across them.
void SetRandomSource(std::function<double()> source);

// (2u - 1) * x, one draw.
float RandomSymmetric(float x);
// |(2u - 1) * x|, one draw.
float RandomAbsolute(float x);
// a + RandomAbsolute(b - a), one draw; never below a.
float RandomBetween(float a, float b);
