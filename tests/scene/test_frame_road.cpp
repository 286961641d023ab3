// The shared frame road's two kinds of frame: the stepping frame every tick draws, and the
// redraw a paused scene needs after a resize, which must move nothing and show the same picture.

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "math/SeededRandom.h"
#include "particles/FireParticles.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "scene/FrameRoad.h"
#include "tests/support/GLTestContext.h"

Q_DECLARE_METATYPE(TExample)

namespace {

constexpr int Width = 480;
constexpr int Height = 360;
constexpr std::uint64_t Seed = 2804;

// Everything a tick may move, as plain numbers that compare exactly.
struct TSceneState {
    std::vector<float> Numbers;

    bool operator==(const TSceneState&) const = default;
};

void Append(std::vector<float>& numbers, const TVector4& v)
{
    numbers.insert(numbers.end(), {v.x, v.y, v.z, v.w});
}

TSceneState ReadState(const TSceneSettings& settings, const TParticleSystem& flame)
{
    TSceneState state;
    auto& n = state.Numbers;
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
    return state;
}

QByteArray ReadPixels()
{
    QByteArray pixels(Width * Height * 4, '\0');
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// One scene as a window holds it: started from a seed, with the rotation turning about y and
// enough sparks in flight that every pass of the fireworks has launches, flights and deaths.
class TScene {
public:
    explicit TScene(TExample example)
        : Random(Seed)
    {
        std::fill(std::begin(Sparks), std::end(Sparks), TSpark{});
        // The light is placed in eye coordinates by the model-view matrix start-up finds, which
        // in a fresh context is the identity; an earlier scene in this context left its own.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        StartScene(Settings, Flame, PointSize, 1.0);
        Settings.ActiveExample = example;
        Settings.RotationAxis = {0.0f, 1.0f, 0.0f};
        Settings.MotionAxisChosen = true;
        Settings.Speed = 7;
        Settings.ShowAxes = true;
        Settings.SparkCount = 300;
        Settings.SparkSize = 3;
        Settings.FlightRange = 200;
        Settings.FlightSpeed = 12;
        Settings.LaunchPoint = {Width / 3, Height / 2};
    }

    // What the desktop's timer does: the tick's advance, then its frame.
    void TimerTick()
    {
        AdvanceSceneTick(Settings, Flame.get());
        Draw(TFrameMotion::Advance);
    }
    void SingleStep()
    {
        StepSceneTick(Settings, Flame.get(), TColourScheme::FireEffect, Target(), Fonts,
                      PointSize);
    }
    void Draw(TFrameMotion motion)
    {
        DrawSceneFrame(Settings, Flame.get(), TColourScheme::FireEffect, Target(), Fonts,
                       PointSize, motion);
    }
    TSceneState State() const { return ReadState(Settings, *Flame); }

private:
    static TFrameTarget Target() { return {Width, Height, 1.0}; }

    TSeededRandomSource Random;
    TSceneSettings Settings;
    std::unique_ptr<TParticleSystem> Flame;
    float PointSize = 0.0f;
    // No fonts: the captions fall to display lists that do not exist and draw nothing, which
    // keeps the pictures about the particles.
    TSceneFonts Fonts{0, 0};
};

}  // namespace

class TestFrameRoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Context = std::make_unique<TGLTestContext>(Width, Height);
        QVERIFY(Context->IsValid());
    }

    void examples_data()
    {
        QTest::addColumn<TExample>("example");
        QTest::addColumn<int>("ticks");
        QTest::newRow("fountain") << TExample::Fountain << 30;
        QTest::newRow("fire") << TExample::Fire << 30;
        // Past the longest flight, so that sparks have died and been launched again.
        QTest::newRow("fireworks") << TExample::Fireworks << 60;
    }

    void redrawMovesNothingAndShowsTheSamePicture_data() { examples_data(); }
    void redrawMovesNothingAndShowsTheSamePicture()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);
        TScene scene(example);
        for (int i = 0; i < ticks; ++i)
            scene.TimerTick();
        const TSceneState state = scene.State();
        const QByteArray picture = ReadPixels();

        for (int redraw = 0; redraw < 3; ++redraw) {
            scene.Draw(TFrameMotion::Redraw);
            QVERIFY2(scene.State() == state, "a redraw moved the scene");
            QVERIFY2(ReadPixels() == picture, "a redraw drew another picture");
        }
    }

    // A paused run, stepped one tick at a time with redraws between the steps, arrives at the
    // state and the picture of a run the timer ticked the same number of times.
    void stepsWithRedrawsEqualTimerTicks_data() { examples_data(); }
    void stepsWithRedrawsEqualTimerTicks()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);

        TScene timed(example);
        for (int i = 0; i < ticks; ++i)
            timed.TimerTick();
        const TSceneState timedState = timed.State();
        const QByteArray timedPicture = ReadPixels();

        TScene stepped(example);
        for (int i = 0; i < ticks; ++i) {
            stepped.Draw(TFrameMotion::Redraw);
            stepped.SingleStep();
            stepped.Draw(TFrameMotion::Redraw);
        }
        QVERIFY2(stepped.State() == timedState, "the stepped run's particles differ");
        QVERIFY2(ReadPixels() == timedPicture, "the stepped run draws another picture");
    }

private:
    std::unique_ptr<TGLTestContext> Context;
};

QTEST_MAIN(TestFrameRoad)
#include "test_frame_road.moc"
