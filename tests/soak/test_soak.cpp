// A day of the program's timer: the flame, the fountain and the fireworks advanced tick by tick
// with the program's own simulation code, checked after every tick for values that are no
// longer numbers and, between an early checkpoint and the end, for heap growth. Only the
// simulation runs: nothing is drawn, so no OpenGL context is needed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Declared in <sanitizer/allocator_interface.h>, which GCC does not install.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <QTest>

#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "math/FireUtils.h"
#include "particles/FireParticles.h"

namespace {

// One tick every 100 ms for 24 hours. The sanitizer build runs the whole day too: it takes
// about three times as long, a few minutes.
constexpr std::int64_t TicksPerHour = 36000;
constexpr std::int64_t Ticks = 24 * TicksPerHour;
constexpr float FireStep = 0.05f;

// The early checkpoint comes after the first minutes of ticks, when every spark has been
// launched many times and every flame particle reborn.
constexpr std::int64_t EarlyCheckpoint = Ticks / 100;

// Heap growth tolerated between the early checkpoint and the end. Nothing here should allocate
// once running; the margin is for the test framework. A leak of even the smallest heap block
// (16 bytes) per tick would exceed it by far over the run.
constexpr long long GrowthTolerance = 64LL * 1024;

// The program's starting fireworks values on a client area of 1000 x 700 pixels, with ten times
// the starting count of sparks in flight: more launches, more random flights.
constexpr std::int32_t ClientWidth = 1000;
constexpr std::int32_t ClientHeight = 700;
constexpr std::int32_t SoakSparks = 1000;

// Bytes of heap in use by the whole process, every thread and library included.
long long LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator serves every malloc; glibc's figures stay empty then.
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
#endif
}

bool Finite(const TVector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The first thing wrong with the simulation's state after a tick, or an empty string.
QString FireFault(const std::vector<const TFireParticle*>& particles)
{
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const TFireParticle& p = *particles[i];
        if (!Finite(p.Position) || !Finite(p.Origin) || !Finite(p.Velocity) ||
            !std::isfinite(p.Life) || !std::isfinite(p.TotalLife) || !std::isfinite(p.Size) ||
            !std::isfinite(p.FlameRadius))
            return QStringLiteral("flame particle %1 is not finite").arg(i);
        // Holds after every update, rebirth or not, as long as the life's variation stays
        // below the life itself, as the fire's does.
        if (!(p.Life > 0.0f && p.Life <= p.TotalLife))
            return QStringLiteral("flame particle %1: life %2 of %3")
                .arg(i)
                .arg(p.Life)
                .arg(p.TotalLife);
    }
    return {};
}

QString FountainFault()
{
    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        if (!Finite(FountainPositions[i]) || !Finite(FountainVelocities[i]))
            return QStringLiteral("fountain particle %1 is not finite").arg(i);
        // A particle below the birth point is born again in the same step.
        if (FountainPositions[i].y < -0.5f)
            return QStringLiteral("fountain particle %1 below its birth point: y %2")
                .arg(i)
                .arg(FountainPositions[i].y);
    }
    return {};
}

QString SparkFault(std::int32_t k, const TSparkPoint& drawnAt, std::int32_t flightSpeed)
{
    const TSpark& s = Sparks[k];
    if (!std::isfinite(drawnAt.x) || !std::isfinite(drawnAt.y))
        return QStringLiteral("spark %1 drawn at (%2, %3)").arg(k).arg(drawnAt.x).arg(drawnAt.y);
    if (!std::isfinite(s.StartX) || !std::isfinite(s.StartY) || !std::isfinite(s.TargetX) ||
        !std::isfinite(s.TargetY) || !std::isfinite(s.Step) || !std::isfinite(s.StepCount))
        return QStringLiteral("spark %1 is not finite").arg(k);
    // After its step a spark is past step 1; it dies on reaching its count, never later.
    const bool stepsInRange = s.StepCount >= 10.0f &&
                              s.StepCount <= static_cast<float>(flightSpeed + 9) &&
                              s.Step >= 2.0f && s.Step <= s.StepCount;
    if (!stepsInRange || s.Alive != (s.Step < s.StepCount))
        return QStringLiteral("spark %1: step %2 of %3, alive %4")
            .arg(k)
            .arg(s.Step)
            .arg(s.StepCount)
            .arg(s.Alive);
    return {};
}

// The fireworks' part of a frame without its drawing: the launch pass, then every spark at the
// point the frame would draw it and one step on. The first fault found, or an empty string.
QString FireworksTick(const TSceneSettings& settings)
{
    LaunchDeadSparks(settings, ClientWidth, ClientHeight);

    QString fault;
    const std::int32_t count = SparksInPlay(settings);
    for (std::int32_t k = 0; k < count; ++k) {
        const TSparkPoint drawnAt = SparkPosition(Sparks[k]);
        AdvanceSpark(Sparks[k]);
        if (fault.isEmpty())
            fault = SparkFault(k, drawnAt, settings.FlightSpeed);
    }
    return fault;
}

}  // namespace

// The day runs as one row an hour, in order, each going on from where the last one stopped:
// every row stays far inside Qt Test's time limit for one test function, however slow the
// machine, and the simulated day keeps its full length.
class TSoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void heapProbeSeesGrowth();
    void dayOfTicksStaysFiniteWithoutGrowth_data();
    void dayOfTicksStaysFiniteWithoutGrowth();

private:
    std::unique_ptr<TParticleSystem> Fire;
    std::vector<const TFireParticle*> Flame;
    TSceneSettings Settings;
    // The user comes back once an hour to press somewhere new.
    std::mt19937 Presses{0xC11CC};
    std::int64_t NextTick = 1;
    long long EarlyHeap = 0;
    bool Stopped = false;
};

void TSoakTest::initTestCase()
{
    std::mt19937_64 generator(0x50A4D41ULL);
    SetRandomSource([generator]() mutable {
        return static_cast<double>(generator() >> 11) * 0x1p-53;  // [0, 1)
    });

    Fire = CreateFireSystem();
    for (const auto& particle : Fire->Particles) {
        const auto* flameParticle = dynamic_cast<const TFireParticle*>(particle.get());
        QVERIFY(flameParticle);
        Flame.push_back(flameParticle);
    }
    QCOMPARE(Flame.size(), std::size_t{FireParticleCount});

    SeedFountain();

    Settings.SparkCount = SoakSparks;
    Settings.FlightRange = 40;
    Settings.FlightSpeed = 15;
    Settings.LaunchPoint = {500, 350};
}

void TSoakTest::cleanupTestCase()
{
    Fire.reset();
    SetRandomSource({});
}

// The growth check below is only as good as the figure it reads.
void TSoakTest::heapProbeSeesGrowth()
{
    const long long before = LiveHeapBytes();
    auto block = std::make_unique<std::vector<char>>(1 << 20, 'x');
    QVERIFY(LiveHeapBytes() - before >= (1 << 20));
    block.reset();
    QVERIFY(LiveHeapBytes() - before < (1 << 20));
}

void TSoakTest::dayOfTicksStaysFiniteWithoutGrowth_data()
{
    QTest::addColumn<qint64>("lastTick");
    for (std::int64_t hour = 1; hour <= Ticks / TicksPerHour; ++hour)
        QTest::addRow("hour %02d", static_cast<int>(hour))
            << static_cast<qint64>(hour * TicksPerHour);
}

void TSoakTest::dayOfTicksStaysFiniteWithoutGrowth()
{
    QFETCH(qint64, lastTick);
    if (Stopped)
        QSKIP("the day stopped at an earlier fault");
    // Left set by a failing check, which returns at once.
    Stopped = true;

    for (; NextTick <= lastTick; ++NextTick) {
        const std::int64_t tick = NextTick;
        if (tick % TicksPerHour == 0)
            Settings.LaunchPoint = {static_cast<std::int32_t>(Presses() % ClientWidth),
                                    static_cast<std::int32_t>(Presses() % ClientHeight)};

        Fire->Update(FireStep);
        StepFountain();
        QString fault = FireworksTick(Settings);

        if (fault.isEmpty())
            fault = FireFault(Flame);
        if (fault.isEmpty())
            fault = FountainFault();
        if (!fault.isEmpty())
            QFAIL(qPrintable(QStringLiteral("tick %1: %2").arg(tick).arg(fault)));

        if (tick == EarlyCheckpoint)
            EarlyHeap = LiveHeapBytes();
    }
    Stopped = false;
    if (lastTick < Ticks)
        return;

    const long long growth = LiveHeapBytes() - EarlyHeap;
    qInfo("%lld ticks; heap at tick %lld: %lld bytes, growth since: %lld bytes",
          static_cast<long long>(Ticks), static_cast<long long>(EarlyCheckpoint), EarlyHeap,
          growth);
    QVERIFY2(growth <= GrowthTolerance,
             qPrintable(QStringLiteral("heap grew by %1 bytes").arg(growth)));
}

QTEST_APPLESS_MAIN(TSoakTest)
#include "test_soak.moc"
