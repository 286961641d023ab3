/*
 * Times the particle steps of the three examples without a window. Each measurement resets the
 * random generator, prepares its particles, takes some untimed warm-up steps, then times the runs
 * and divides each by its steps and particles before Summarise takes the median. Runs of one
 * measurement continue from each other's state; nothing here resets the particles between them.
 */
#include "bench/SimulationBench.h"

#include <vector>

#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "math/FireUtils.h"
#include "particles/FireParticles.h"

namespace {

// Enough work per run for the clock's resolution and the call overheads to vanish, little
// enough that all runs together take a few seconds.
constexpr int FountainSweepsPerRun = 1000;
constexpr int FireUpdatesPerRun = 2000;
constexpr int FireworksFramesPerRun = 100;
constexpr int WarmUpRounds = 50;

void UseBuiltInGenerator()
{
    // An empty source puts aside one set by InjectSeededRandomSource, so that the built-in
    // generator is the one timed.
    SetRandomSource({});
    SeedRandomWith(BenchSeed);
}

}  // namespace

TRunSummary MeasureFountainSteps(int runs)
{
    UseBuiltInGenerator();
    SeedFountain();
    for (int i = 0; i < WarmUpRounds; ++i)
        StepFountain();

    std::vector<double> perParticle;
    for (int run = 0; run < runs; ++run) {
        const auto start = TBenchClock::now();
        for (int sweep = 0; sweep < FountainSweepsPerRun; ++sweep)
            StepFountain();
        // With 2000 particles a run makes 1000 x 2000 = 2,000,000 steps, so a run of 10 ms comes
        // to 5 ns per particle.
        perParticle.push_back(NanosecondsSince(start) /
                              (static_cast<double>(FountainSweepsPerRun) * FountainParticleCount));
    }
    return Summarise(perParticle);
}

TRunSummary MeasureFireUpdates(int runs)
{
    UseBuiltInGenerator();
    const auto fireSystem = CreateFireSystem();
    // Counted once, outside the timed part, and as a double so that the product below is not an
    // integer one.
    const auto particles = static_cast<double>(fireSystem->Particles.size());
    for (int i = 0; i < WarmUpRounds; ++i)
        fireSystem->Update(FireTickStep);

    std::vector<double> perParticle;
    for (int run = 0; run < runs; ++run) {
        const auto start = TBenchClock::now();
        for (int update = 0; update < FireUpdatesPerRun; ++update)
            fireSystem->Update(FireTickStep);
        perParticle.push_back(NanosecondsSince(start) / (FireUpdatesPerRun * particles));
    }
    return Summarise(perParticle);
}

TRunSummary MeasureFireworksSteps(int runs, const TSceneSettings& settings,
                                  std::int32_t clientWidth, std::int32_t clientHeight)
{
    UseBuiltInGenerator();
    // Works on a copy, so the caller's settings keep their own spark count.
    TSceneSettings allSparks = settings;
    allSparks.SparkCount = SparkCapacity;
    // Sparks left alive by earlier drawing would make the start depend on what ran before.
    for (TSpark& spark : Sparks)
        spark.Alive = false;
    // Into the steady state where sparks die and are launched again every frame.
    for (int i = 0; i < WarmUpRounds; ++i)
        StepFireworks(allSparks, clientWidth, clientHeight);

    std::vector<double> perParticle;
    for (int run = 0; run < runs; ++run) {
        const auto start = TBenchClock::now();
        for (int frame = 0; frame < FireworksFramesPerRun; ++frame)
            StepFireworks(allSparks, clientWidth, clientHeight);
        perParticle.push_back(NanosecondsSince(start) /
                              (static_cast<double>(FireworksFramesPerRun) * SparkCapacity));
    }
    return Summarise(perParticle);
}
