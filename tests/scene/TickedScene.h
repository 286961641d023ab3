#pragma once

// A scene as a window holds it, ticked and drawn through the shared frame road in the current
// OpenGL context, for the tests of the frame road and of the particle followed.

#include <QByteArray>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "math/SeededRandom.h"
#include "particles/FireParticles.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "scene/FrameRoad.h"

Q_DECLARE_METATYPE(TExample)

namespace {

constexpr int Width = 480;
constexpr int Height = 360;
constexpr std::uint64_t Seed = 2804;

// Everything a tick may move, as plain numbers that compare exactly.
struct TSceneNumbers {
    std::vector<float> Numbers;

    bool operator==(const TSceneNumbers&) const = default;
};

void Append(std::vector<float>& numbers, const TVector4& v)
{
    numbers.insert(numbers.end(), {v.x, v.y, v.z, v.w});
}

TSceneNumbers ReadNumbers(const TSceneSettings& settings, const TParticleSystem& flame)
{
    TSceneNumbers numbers;
    auto& n = numbers.Numbers;
    n.push_back(settings.RotationAngle);
    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        Append(n, FountainPositions[i]);
        Append(n, FountainVelocities[i]);
    }
    for (const TSpark& spark : Sparks) {
        n.insert(n.end(), {spark.Alive ? 1.0f : 0.0f, spark.StartX, spark.StartY, spark.TargetX,
                           spark.TargetY, spark.Step, spark.StepCount});
    }
    for (const auto& particle : flame.Particles) {
        const auto& disc = static_cast<const TFireParticle&>(*particle);
        Append(n, disc.Position);
        Append(n, disc.Origin);
        Append(n, disc.Velocity);
        n.insert(n.end(), {disc.Life, disc.TotalLife, disc.Size, disc.FlameRadius});
    }
    return numbers;
}

[[maybe_unused]] QByteArray ReadPixels()
{
    QByteArray pixels(qsizetype{Width} * Height * 4, '\0');
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The three examples as a table's rows, each with the ticks it runs: the fireworks longer, past
// their longest flight, so that sparks have died and been launched again.
inline void AddExampleRows(int ticks, int fireworksTicks)
{
    QTest::addColumn<TExample>("example");
    QTest::addColumn<int>("ticks");
    QTest::newRow("fountain") << TExample::Fountain << ticks;
    QTest::newRow("fire") << TExample::Fire << ticks;
    QTest::newRow("fireworks") << TExample::Fireworks << fireworksTicks;
}

// What the window sets after start-up: the rotation turning about y and enough sparks in flight
// that every pass of the fireworks has launches, flights and deaths, in the fire's colours.
inline void SetTickedSceneStart(TSceneState& scene, TExample example)
{
    scene.ColourScheme = TColourScheme::FireEffect;
    TSceneSettings& settings = scene.SceneSettings;
    settings.ActiveExample = example;
    settings.RotationAxis = {0.0f, 1.0f, 0.0f};
    settings.MotionAxisChosen = true;
    settings.Speed = 7;
    settings.ShowAxes = true;
    settings.SparkCount = 300;
    settings.SparkSize = 3;
    settings.FlightRange = 200;
    settings.FlightSpeed = 12;
    settings.LaunchPoint = {Width / 3, Height / 2};
}

// One scene as a window holds it: started from a seed, with the rotation turning about y and
// enough sparks in flight that every pass of the fireworks has launches, flights and deaths,
// in the fire's colours.
class TScene : public TSceneState {
public:
    explicit TScene(TExample example)
        : Random(Seed)
    {
        std::fill(std::begin(Sparks), std::end(Sparks), TSpark{});
        // The light is placed in eye coordinates by the model-view matrix start-up finds, which
        // in a fresh context is the identity; an earlier scene in this context left its own.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        StartScene(*this, 1.0);
        // No fonts: the captions fall to display lists that do not exist and draw nothing,
        // which keeps the pictures about the particles.
        Fonts = {0, 0};
        SetTickedSceneStart(*this, example);
    }

    // What the desktop's timer does: the tick's advance, then its frame.
    void TimerTick()
    {
        AdvanceSceneTick(*this);
        Draw(TFrameMotion::Advance);
    }
    void SingleStep() { StepSceneTick(*this, Target()); }
    void Draw(TFrameMotion motion) { DrawSceneFrame(*this, Target(), motion); }
    TSceneNumbers Numbers() const { return ReadNumbers(SceneSettings, *FireSystem); }
    static TFrameTarget Target() { return {Width, Height, 1.0}; }

    TSeededRandomSource Random;
};

}  // namespace
