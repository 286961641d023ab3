#pragma once

#include <cstdint>

#include "scene/SceneSettings.h"
#include "bench/BenchSupport.h"

// The examples' simulation without any drawing, in nanoseconds per particle and step. Each
// starts from a fixed seed of the program's built-in generator, which is the one the program
// runs with.

// StepFountain: StepFountainParticle over all 2000 particles.
TRunSummary MeasureFountainSteps(int runs);

// One FireSystem->Update(0.05) of a freshly warmed-up flame of 500 particles.
TRunSummary MeasureFireUpdates(int runs);

// StepFireworks for all 9999 sparks: a launch for every dead spark, then one step for each, on
// a client area of clientWidth x clientHeight pixels with the flight range, flight speed and
// launch point of settings.
TRunSummary MeasureFireworksSteps(int runs, const TSceneSettings& settings,
                                  std::int32_t clientWidth, std::int32_t clientHeight);
