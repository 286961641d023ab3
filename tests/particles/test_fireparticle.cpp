#include <QTest>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "math/FireUtils.h"
#include "particles/FireParticles.h"

Q_DECLARE_METATYPE(TVector4)

namespace {

// Hands out the given values in order and counts every draw; past the end it gives 0.5,
// and the draw count shows that the code drew more often than it should.
struct TScriptedSource {
    std::vector<double> Values;
    std::size_t Draws = 0;

    void Install()
    {
        SetRandomSource([this] {
            const std::size_t index = Draws++;
            return index < Values.size() ? Values[index] : 0.5;
        });
    }
};

QByteArray Describe(const TVector4& v)
{
    return QByteArray("(") + QByteArray::number(v.x, 'g', 9) + ", " +
           QByteArray::number(v.y, 'g', 9) + ", " + QByteArray::number(v.z, 'g', 9) + ", " +
           QByteArray::number(v.w, 'g', 9) + ")";
}

bool SameVector(const TVector4& a, const TVector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Within a few float steps of a value worked out by hand.
bool Close(float actual, double expected)
{
    return std::fabs(actual - expected) <= 4e-7 * std::max(1.0, std::fabs(expected));
}

bool CloseVector(const TVector4& a, const TVector4& b)
{
    return Close(a.x, b.x) && Close(a.y, b.y) && Close(a.z, b.z) && Close(a.w, b.w);
}

#define COMPARE_VECTOR(actual, expected)                                                           \
    QVERIFY2(SameVector((actual), (expected)),                                                     \
             Describe(actual) + " but expected " + Describe(expected))
#define COMPARE_CLOSE(actual, expected)                                                            \
    QVERIFY2(Close((actual), (expected)),                                                          \
             QByteArray(#actual " = ") + QByteArray::number((actual), 'g', 9) + " but expected " + \
                 QByteArray::number(double(expected), 'g', 9))

const auto FireParticle = ParticleClass<TFireParticle>;

TFireParticle& Particle(TParticleSystem& system, std::size_t index)
{
    return static_cast<TFireParticle&>(*system.Particles.at(index));
}

bool Finite(const TVector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The fire example's flame, with each value in a cell the system keeps.
struct TFireValues {
    float* FlameRadius;
    float* PLife;
    float* PLifeVar;
    TVector4* Origin;
    TVector4* MinSpeeds;
    TVector4* MaxSpeeds;
};

TFireValues RegisterFireValues(TParticleSystem& system)
{
    TFireValues values{
        system.KeepBlock(std::make_unique<float>(5.0f)),
        system.KeepBlock(std::make_unique<float>(3.0f)),
        system.KeepBlock(std::make_unique<float>(1.0f)),
        system.KeepBlock(std::make_unique<TVector4>(TVector4{0, 0, 0, 1})),
        system.KeepBlock(std::make_unique<TVector4>(TVector4{-3.0f, 0.5f, -3.0f, 1})),
        system.KeepBlock(std::make_unique<TVector4>(TVector4{3.0f, 7.0f, 3.0f, 1})),
    };
    system.SetParameter("FlameRadius", values.FlameRadius);
    system.SetParameter("PLife", values.PLife);
    system.SetParameter("PLifeVar", values.PLifeVar);
    system.SetParameter("Origin", values.Origin);
    system.SetParameter("MinSpeeds", values.MinSpeeds);
    system.SetParameter("MaxSpeeds", values.MaxSpeeds);
    return values;
}

}  // namespace

class TestFireParticle : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void birthWithDefaults();
    void birthWithParameters();
    void speedBoundsEachAlone_data();
    void speedBoundsEachAlone();
    void birthOffsetsStayWithinTheRadius();
    void parametersAreReadAtEachBirth();
    void update_data();
    void update();
    void rebirthWhenLifeEndsExactly();
    void birthWithoutLifeIsRebornAtOnce();
    void warmUpWithTheFlameValues();
};

void TestFireParticle::cleanup() { SetRandomSource({}); }

void TestFireParticle::birthWithDefaults()
{
    // The first reset's six draws are overwritten by the second reset's six.
    TScriptedSource source{{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.0, 0.75, 0.9, 0.3, 0.6, 0.2}};
    source.Install();
    TParticleSystem system;
    QCOMPARE(system.AddParticles(FireParticle, 1), 0);
    QCOMPARE(source.Draws, std::size_t{12});

    const auto& p = Particle(system, 0);
    QCOMPARE(p.Owner, &system);
    COMPARE_VECTOR(p.Origin, (TVector4{0, 0, 0, 1}));
    COMPARE_VECTOR(p.Position, (TVector4{-1.0f / 8, 0.5f / 16, 0.8f / 8, 1}));
    QCOMPARE(p.FlameRadius, 1.0f);
    QCOMPARE(p.Life, 1.0f);
    QCOMPARE(p.TotalLife, 1.0f);
    // Default speed bounds are equal, so the three draws cannot show in the velocity.
    COMPARE_VECTOR(p.Velocity, (TVector4{1, 1, 1, 1}));
    QCOMPARE(p.Size, 0.0f);
    // Births only read the registry.
    QCOMPARE(system.Parameters.size(), std::size_t{1});
}

void TestFireParticle::birthWithParameters()
{
    TParticleSystem system;
    TVector4 origin{1, 2, 3, 7};
    float flameRadius = 2.0f, life = 3.0f, lifeVariation = 0.5f;
    TVector4 minSpeeds{-1, 2, -0.5f, 0}, maxSpeeds{1, 4, 0.5f, 0};
    system.SetParameter("Origin", &origin);
    system.SetParameter("FlameRadius", &flameRadius);
    system.SetParameter("PLife", &life);
    system.SetParameter("PLifeVar", &lifeVariation);
    system.SetParameter("MinSpeeds", &minSpeeds);
    system.SetParameter("MaxSpeeds", &maxSpeeds);

    // Seven draws a birth: offset x, y, z, life, velocity x, y, z.
    TScriptedSource source{{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,  //
                            0.0, 0.5, 0.75, 0.0, 0.0, 0.25, 0.5}};
    source.Install();
    system.AddParticles(FireParticle, 1);
    QCOMPARE(source.Draws, std::size_t{14});

    const auto& p = Particle(system, 0);
    COMPARE_VECTOR(p.Origin, origin);  // all four components copied
    QCOMPARE(p.FlameRadius, 2.0f);
    COMPARE_VECTOR(p.Position, (TVector4{-2.0f / 8, 0.0f, 1.0f / 8, 1}));
    QCOMPARE(p.Life, 2.5f);  // -0.5 + 3
    QCOMPARE(p.TotalLife, 2.5f);
    // -1 + |2| at u = 0; 2 + |(0.5 - 1) * 2| at u = 0.25; the base itself at u = 0.5.
    COMPARE_VECTOR(p.Velocity, (TVector4{1.0f, 3.0f, -0.5f, 1}));
}

// A missing bound is (1, 1, 1) whichever of the two is registered; the other one is the
// registry's. Every draw gives 0.25, so each component is lower + |upper - lower| / 2.
void TestFireParticle::speedBoundsEachAlone_data()
{
    QTest::addColumn<bool>("withMin");
    QTest::addColumn<bool>("withMax");
    QTest::addColumn<TVector4>("velocity");

    QTest::newRow("neither") << false << false << TVector4{1, 1, 1, 1};
    QTest::newRow("MinSpeeds alone") << true << false << TVector4{-1, 0.75f, -0.5f, 1};
    QTest::newRow("MaxSpeeds alone") << false << true << TVector4{2, 4, 3, 1};
    QTest::newRow("both") << true << true << TVector4{0, 3.75f, 1.5f, 1};
}

void TestFireParticle::speedBoundsEachAlone()
{
    QFETCH(bool, withMin);
    QFETCH(bool, withMax);
    QFETCH(TVector4, velocity);
    TParticleSystem system;
    TVector4 minSpeeds{-3, 0.5f, -2, 0}, maxSpeeds{3, 7, 5, 0};
    if (withMin)
        system.SetParameter("MinSpeeds", &minSpeeds);
    if (withMax)
        system.SetParameter("MaxSpeeds", &maxSpeeds);
    TScriptedSource source{std::vector<double>(12, 0.25)};
    source.Install();

    system.AddParticles(FireParticle, 1);

    QCOMPARE(source.Draws, std::size_t{12});  // two births of three offsets and three speeds
    COMPARE_VECTOR(Particle(system, 0).Velocity, velocity);
}

void TestFireParticle::birthOffsetsStayWithinTheRadius()
{
    SeedRandomWith(4711);
    TParticleSystem system;
    float flameRadius = 4.0f;
    system.SetParameter("FlameRadius", &flameRadius);
    system.AddParticles(FireParticle, 500);

    float largestX = 0, largestY = 0, largestZ = 0;
    for (std::size_t i = 0; i < system.Particles.size(); ++i) {
        const auto& p = Particle(system, i);
        QVERIFY2(std::fabs(p.Position.x) <= 0.5f && std::fabs(p.Position.y) <= 0.25f &&
                     std::fabs(p.Position.z) <= 0.5f && p.Position.w == 1.0f,
                 Describe(p.Position));
        largestX = std::max(largestX, std::fabs(p.Position.x));
        largestY = std::max(largestY, std::fabs(p.Position.y));
        largestZ = std::max(largestZ, std::fabs(p.Position.z));
    }
    // Spread over the whole allowed box, not a fraction of it.
    QVERIFY(largestX > 0.45f && largestY > 0.225f && largestZ > 0.45f);
}

void TestFireParticle::parametersAreReadAtEachBirth()
{
    TScriptedSource source{std::vector<double>(24, 0.5)};
    source.Install();
    TParticleSystem system;
    system.AddParticles(FireParticle, 1);
    auto& p = Particle(system, 0);

    float life = 2.0f, flameRadius = 8.0f;
    system.SetParameter("PLife", &life);
    system.SetParameter("FlameRadius", &flameRadius);
    QCOMPARE(p.Life, 1.0f);  // registering changes no particle
    QCOMPARE(p.FlameRadius, 1.0f);

    p.Update(1.0f);  // life runs out: reborn with the registered values
    QCOMPARE(p.Life, 2.0f);
    QCOMPARE(p.FlameRadius, 8.0f);

    // The registry keeps the address, so a changed block shows at the next birth.
    life = 4.0f;
    p.Update(2.0f);
    QCOMPARE(p.Life, 4.0f);
    QCOMPARE(source.Draws, std::size_t{24});
}

void TestFireParticle::update_data()
{
    QTest::addColumn<TVector4>("position");
    QTest::addColumn<TVector4>("velocity");
    QTest::addColumn<float>("life");
    QTest::addColumn<float>("totalLife");
    QTest::addColumn<float>("flameRadius");
    QTest::addColumn<float>("dt");
    QTest::addColumn<TVector4>("expectedPosition");
    QTest::addColumn<TVector4>("expectedVelocity");
    QTest::addColumn<float>("expectedSize");

    // Moves with the velocity it had, then damps: k = 0.91.
    QTest::newRow("move and damp")
        << TVector4{0.1f, 0.05f, -0.1f, 1} << TVector4{0.4f, 2, -0.4f, 1} << 1.0f << 1.0f << 1.0f
        << 0.1f << TVector4{0.14f, 0.25f, -0.14f, 1}
        << TVector4{0.331240, 1.907878403, -0.331240, 1} << 0.225f;
    // Above a third of the radius: x and z drawn in by c = 1 - 0.5 * 0.9013878 / 8.
    QTest::newRow("drawn in above a third")
        << TVector4{0.2f, 0.3f, -0.4f, 1} << TVector4{1, 1, 2, 1} << 2.0f << 4.0f << 1.0f << 0.5f
        << TVector4{0.660564283, 0.8f, 0.566197957, 1}
        << TVector4{0.66015625f, 0.901387819, 1.3203125f, 1} << 0.09375f;
    // Radius 3: the particle ends exactly at height 1, which is not above a third.
    QTest::newRow("exactly at a third")
        << TVector4{0.5f, 0.5f, 0.25f, 1} << TVector4{0, 1, 0, 1} << 1.0f << 1.0f << 3.0f << 0.5f
        << TVector4{0.5f, 1.0f, 0.25f, 1} << TVector4{0, 0.866025404, 0, 1} << 0.375f;
    QTest::newRow("just above a third")
        << TVector4{0.5f, std::nextafter(1.0f, 2.0f) - 0.5f, 0.25f, 1} << TVector4{0, 1, 0, 1}
        << 1.0f << 1.0f << 3.0f << 0.5f
        << TVector4{0.391746825, std::nextafter(1.0f, 2.0f), 0.195873413, 1}
        << TVector4{0, 0.866025404, 0, 1} << 0.375f;
    // A step of 2 takes k exactly to 0: all motion damped away, nothing drawn in.
    QTest::newRow("step of 2, k = 0")
        << TVector4{0, 0, 0, 1} << TVector4{1, 1, 1, 1} << 4.0f << 4.0f << 1.0f << 2.0f
        << TVector4{2, 2, 2, 1} << TVector4{0, 0, 0, 1} << 0.125f;
    // k = 1 - 3 * 7 / 10 would be negative, with no square root: also damped away.
    QTest::newRow("step of 3, k < 0")
        << TVector4{0, 0, 0, 1} << TVector4{1, -2, 1, 1} << 10.0f << 10.0f << 1.0f << 3.0f
        << TVector4{3, -6, 3, 1} << TVector4{0, 0, 0, 1} << 0.175f;
}

void TestFireParticle::update()
{
    QFETCH(TVector4, position);
    QFETCH(TVector4, velocity);
    QFETCH(float, life);
    QFETCH(float, totalLife);
    QFETCH(float, flameRadius);
    QFETCH(float, dt);
    QFETCH(TVector4, expectedPosition);
    QFETCH(TVector4, expectedVelocity);
    QFETCH(float, expectedSize);

    TScriptedSource source{std::vector<double>(12, 0.5)};
    source.Install();
    TParticleSystem system;
    system.AddParticles(FireParticle, 1);
    auto& p = Particle(system, 0);
    const TVector4 origin{1, 2, 3, 1};
    p.Origin = origin;
    p.Position = position;
    p.Velocity = velocity;
    p.Life = life;
    p.TotalLife = totalLife;
    p.FlameRadius = flameRadius;

    p.Update(dt);
    QCOMPARE(source.Draws, std::size_t{12});  // no rebirth
    QVERIFY2(CloseVector(p.Position, expectedPosition),
             Describe(p.Position) + " but expected " + Describe(expectedPosition));
    QVERIFY2(CloseVector(p.Velocity, expectedVelocity),
             Describe(p.Velocity) + " but expected " + Describe(expectedVelocity));
    COMPARE_CLOSE(p.Size, expectedSize);
    COMPARE_CLOSE(p.Life, life - dt);
    QCOMPARE(p.TotalLife, totalLife);
    COMPARE_VECTOR(p.Origin, origin);
}

void TestFireParticle::rebirthWhenLifeEndsExactly()
{
    TScriptedSource source{{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,  //
                            0.0, 1.0 / 8, 0.75, 0.1, 0.2, 0.3}};
    source.Install();
    TParticleSystem system;
    system.AddParticles(FireParticle, 1);
    auto& p = Particle(system, 0);
    p.Position = {0.3f, 0.2f, 0.1f, 1};
    p.Velocity = {0.5f, 0.5f, 0.5f, 1};
    p.Life = 0.5f;
    p.Size = 0.123f;

    // Just short of the end: ages, no birth.
    p.Update(std::nextafter(0.5f, 0.0f));
    QVERIFY(p.Life > 0.0f);
    QCOMPARE(source.Draws, std::size_t{12});
    const float sizeBefore = p.Size;
    QVERIFY(sizeBefore != 0.123f);

    // Life exactly 0: born again and nothing else of the step happens.
    p.Life = 0.5f;
    p.Update(0.5f);
    QCOMPARE(source.Draws, std::size_t{18});
    COMPARE_VECTOR(p.Position, (TVector4{-1.0f / 8, -0.75f / 16, 0.5f / 8, 1}));
    COMPARE_VECTOR(p.Velocity, (TVector4{1, 1, 1, 1}));
    QCOMPARE(p.Life, 1.0f);
    QCOMPARE(p.TotalLife, 1.0f);
    QCOMPARE(p.Size, sizeBefore);  // the old radius until the next ageing step

    p.Update(0.25f);
    QCOMPARE(p.Size, 0.1875f);
}

void TestFireParticle::birthWithoutLifeIsRebornAtOnce()
{
    TParticleSystem system;
    float life = 1.0f, lifeVariation = 2.0f;
    system.SetParameter("PLife", &life);
    system.SetParameter("PLifeVar", &lifeVariation);

    // The life draws (fourth of each birth): 0.25 gives 1 - 1 = 0, then 0 gives 1 - 2 = -1.
    TScriptedSource source{{0.5, 0.5, 0.5, 0.5,  0.5, 0.5, 0.5,  //
                            0.5, 0.5, 0.5, 0.25, 0.5, 0.5, 0.5,  //
                            0.5, 0.5, 0.5, 0.0,  0.5, 0.5, 0.5,  //
                            0.5, 0.5, 0.5, 0.75, 0.5, 0.5, 0.5}};
    source.Install();
    system.AddParticles(FireParticle, 1);
    auto& p = Particle(system, 0);
    QCOMPARE(p.Life, 0.0f);
    QCOMPARE(p.TotalLife, 0.0f);

    p.Update(0.05f);
    QCOMPARE(source.Draws, std::size_t{21});
    QCOMPARE(p.Life, -1.0f);
    QCOMPARE(p.TotalLife, -1.0f);

    p.Update(0.05f);
    QCOMPARE(source.Draws, std::size_t{28});
    QCOMPARE(p.Life, 2.0f);
    QVERIFY(Finite(p.Position) && Finite(p.Velocity) && std::isfinite(p.Size));
}

void TestFireParticle::warmUpWithTheFlameValues()
{
    // Counts the draws of a seeded generator.
    std::mt19937_64 generator(2024);
    std::size_t draws = 0;
    SetRandomSource([&] {
        ++draws;
        return std::generate_canonical<double, 53>(generator);
    });

    TParticleSystem system;
    system.AddParticles(FireParticle, 500);
    QCOMPARE(draws, std::size_t{500} * 2 * 6);
    const auto values = RegisterFireValues(system);

    // Born with the default life of 1 before the values existed, all 500 are reborn
    // together, with seven draws each, in the tenth step of 0.1.
    for (int step = 1; step <= 10; ++step) {
        draws = 0;
        system.Update(0.1f);
        QCOMPARE(draws, step < 10 ? std::size_t{0} : std::size_t{500} * 7);
    }
    for (int step = 11; step <= 501; ++step)
        system.Update(0.1f);

    const float radius = *values.FlameRadius;
    for (std::size_t i = 0; i < system.Particles.size(); ++i) {
        const auto& p = Particle(system, i);
        QVERIFY2(p.Life > 0.0f && p.Life <= p.TotalLife, QByteArray::number(i));
        QVERIFY(p.TotalLife >= 2.0f && p.TotalLife <= 4.0f);
        QVERIFY(Finite(p.Position) && Finite(p.Velocity));
        QVERIFY(p.Size >= 0.0f && p.Size <= radius / 4);
        QVERIFY(std::fabs(p.Velocity.x) <= 3.0f && std::fabs(p.Velocity.z) <= 3.0f);
        QVERIFY(p.Velocity.y >= 0.0f && p.Velocity.y <= 7.0f);
        QCOMPARE(p.FlameRadius, radius);
    }
}

QTEST_APPLESS_MAIN(TestFireParticle)
#include "test_fireparticle.moc"
