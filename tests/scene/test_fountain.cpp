// The fountain: birth, seeding, the step rules, and a drawn frame through OpenGL's feedback.

#include <cmath>

#include <QTest>

#include "scene/Fountain.h"
#include "tests/scene/ExampleProbes.h"

// QFETCH and addColumn need the type known to Qt's meta-type system, and the macro has to stand at
// global scope, ahead of the first use.
Q_DECLARE_METATYPE(TVector4)

namespace {

// The greatest double below 1, as doubles just under 1 lie 2^-53 apart. It stands for the open
// upper end of a draw from [0, 1).
constexpr double BelowOne = 1.0 - 0x1p-53;

// Exact comparison with no tolerance, w included, so the expected values must go through the same
// roundings to float as the simulation's.
bool SameVector(const TVector4& a, const TVector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

QString Show(const TVector4& v)
{
    // Nine significant digits tell any two different floats apart, so a failure by one rounding
    // step still shows in the message.
    return QString("(%1, %2, %3, %4)")
        .arg(v.x, 0, 'g', 9)
        .arg(v.y, 0, 'g', 9)
        .arg(v.z, 0, 'g', 9)
        .arg(v.w, 0, 'g', 9);
}

const TVector4 BirthPoint{0.0f, -0.5f, 0.0f, 1.0f};

// The draws that every rebirth below is given, and the velocity they make.
const std::vector<double> RebirthDraws{0.25, 0.5, 0.75};
// Worked out from the draws: x is (0.25 - 0.5) / 20 = -0.0125, y is 0.5 / 7 + 0.01, z is (0.75 -
// 0.5) / 20 = 0.0125. Three different draws also reveal a swapped order.
const TVector4 RebirthVelocity{static_cast<float>(-0.0125), static_cast<float>(0.5 / 7.0 + 0.01),
                               static_cast<float>(0.0125), 1.0f};

// The turns drawnFrame can work out by swapping or negating coordinates, so its expected points
// need no sine or cosine.
enum class TTurn { None, QuarterAboutZ, HalfAboutY };

}  // namespace

// Outside the unnamed namespace because the macro specialises a Qt template, which must be done at
// global scope.
Q_DECLARE_METATYPE(TTurn)

class TestFountain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each data row as well as after each plain test, so no random source
    // is carried into the next one.
    void cleanup();

    void seedingDrawsEachParticleInTurn_data();
    void seedingDrawsEachParticleInTurn();
    void seededFountainStaysInItsRanges();

    void stepMovesPullsAndRebirths_data();
    void stepMovesPullsAndRebirths();

    void drawnFrame_data();
    void drawnFrame();
    void drawingDoesNotAllocate();

private:
    std::unique_ptr<TGLTestContext> GL;
    // Built once in initTestCase, after the context, and handed to DrawFountain. The caption check
    // expects the texts to come back as TProbeFont::Small.
    GLuint SmallFont = 0;
};

void TestFountain::initTestCase()
{
    GL = std::make_unique<TGLTestContext>(640, 480);
    SmallFont = BuildProbeFont(TProbeFont::Small);
}

void TestFountain::cleanup() { SetRandomSource({}); }

void TestFountain::seedingDrawsEachParticleInTurn_data()
{
    QTest::addColumn<double>("u1");
    QTest::addColumn<double>("u2");
    QTest::addColumn<double>("u3");
    QTest::addColumn<TVector4>("velocity");

    // The highest draw gives (BelowOne - 0.5) / 20, a hair under 0.025 as a double, but as a float
    // it becomes the limit itself.
    const float sidewaysHigh = static_cast<float>(0.025);  // the open end, once rounded
    const float upwardMiddle = static_cast<float>(0.5 / 7.0 + 0.01);
    const float upwardHigh = static_cast<float>(1.0 / 7.0 + 0.01);
    // A draw of 0 gives (0 - 0.5) / 20 = -0.025 sideways and 0 / 7 + 0.01 = 0.01 upward: even the
    // weakest birth goes up.
    QTest::newRow("lowest draws") << 0.0 << 0.0 << 0.0 << TVector4{-0.025f, 0.01f, -0.025f, 1.0f};
    QTest::newRow("middle draws") << 0.5 << 0.5 << 0.5 << TVector4{0.0f, upwardMiddle, 0.0f, 1.0f};
    QTest::newRow("highest draws") << BelowOne << BelowOne << BelowOne
                                   << TVector4{sidewaysHigh, upwardHigh, sidewaysHigh, 1.0f};
    // Different values for x, y and z show the order of the draws.
    QTest::newRow("x low, y middle, z high")
        << 0.0 << 0.5 << BelowOne << TVector4{-0.025f, upwardMiddle, sidewaysHigh, 1.0f};
    QTest::newRow("x high, y low, z middle")
        << BelowOne << 0.0 << 0.5 << TVector4{sidewaysHigh, 0.01f, 0.0f, 1.0f};
    QTest::newRow("x middle, y high, z low")
        << 0.5 << BelowOne << 0.0 << TVector4{0.0f, upwardHigh, -0.025f, 1.0f};
}

void TestFountain::seedingDrawsEachParticleInTurn()
{
    QFETCH(double, u1);
    QFETCH(double, u2);
    QFETCH(double, u3);
    QFETCH(TVector4, velocity);

    // Particle i gets draws 3i, 3i+1, 3i+2.
    TInjectedRandom random(std::vector<double>{u1, u2, u3});
    SeedFountain();
    // Three values serve all the particles by being repeated, so the count must be a whole three
    // for each. One draw too many would shift x, y and z for the particles that follow.
    QCOMPARE(random.Draws(), std::size_t{3} * FountainParticleCount);

    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        QVERIFY2(SameVector(FountainPositions[i], BirthPoint),
                 qPrintable(Show(FountainPositions[i])));
        QVERIFY2(SameVector(FountainVelocities[i], velocity),
                 qPrintable(QString("particle %1: %2, expected %3")
                                .arg(i)
                                .arg(Show(FountainVelocities[i]), Show(velocity))));
    }
}

void TestFountain::seededFountainStaysInItsRanges()
{
    // A single number here in place of a list of draws: this test judges ranges and spread, not
    // exact velocities.
    TInjectedRandom random(20240501u);
    SeedFountain();
    QCOMPARE(random.Draws(), std::size_t{3} * FountainParticleCount);

    // The open upper ends round to these floats at most.
    const auto sidewaysLimit = static_cast<float>(0.025);
    const auto upwardLimit = static_cast<float>(0.01 + 1.0 / 7.0);
    // Each extreme starts at or beyond the opposite end of its range, so the first particles
    // replace it.
    float least = 1.0f, most = -1.0f, lowestUp = 1.0f, highestUp = 0.0f;
    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        const TVector4& v = FountainVelocities[i];
        QVERIFY(SameVector(FountainPositions[i], BirthPoint));
        QVERIFY2(v.x >= -sidewaysLimit && v.x <= sidewaysLimit, qPrintable(Show(v)));
        QVERIFY2(v.z >= -sidewaysLimit && v.z <= sidewaysLimit, qPrintable(Show(v)));
        QVERIFY2(v.y >= 0.01f && v.y <= upwardLimit, qPrintable(Show(v)));
        QCOMPARE(v.w, 1.0f);
        // x and z share one range and are pooled, which gives two sideways samples for each
        // particle.
        least = std::min({least, v.x, v.z});
        most = std::max({most, v.x, v.z});
        lowestUp = std::min(lowestUp, v.y);
        highestUp = std::max(highestUp, v.y);
    }
    // 4000 sideways and 2000 upward draws cover their ranges.
    QVERIFY(least < -0.024f && most > 0.024f);
    // Under 0.02 takes a draw below (0.02 - 0.01) * 7 = 0.07, over 0.14 one above 0.91. Among 2000
    // draws both are as good as certain unless the range has been narrowed.
    QVERIFY(lowestUp < 0.02f && highestUp > 0.14f);
}

void TestFountain::stepMovesPullsAndRebirths_data()
{
    QTest::addColumn<TVector4>("position");
    QTest::addColumn<TVector4>("velocity");
    QTest::addColumn<bool>("reborn");

    // Rises from 0.5 to 0.625, and the pull then leaves an upward speed of 0.12.
    QTest::newRow("rising") << TVector4{0.25f, 0.5f, -0.75f, 1.0f}
                            << TVector4{0.0125f, 0.125f, -0.0125f, 1.0f} << false;
    QTest::newRow("falling, still above")
        << TVector4{-0.5f, 0.0f, 0.5f, 1.0f} << TVector4{0.02f, -0.25f, 0.02f, 1.0f} << false;
    // -0.25 + -0.25 is exactly -0.5: not below the threshold.
    QTest::newRow("exactly at the threshold")
        << TVector4{0.0f, -0.25f, 0.0f, 1.0f} << TVector4{0.0f, -0.25f, 0.0f, 1.0f} << false;
    // From height 0 the move lands on the first float below -0.5, the smallest possible crossing.
    // With the row before, it pins the comparison as strictly less than.
    QTest::newRow("just below the threshold")
        << TVector4{0.0f, 0.0f, 0.0f, 1.0f}
        << TVector4{0.0f, std::nextafter(-0.5f, -1.0f), 0.0f, 1.0f} << true;
    // Lands at -0.4 - 0.3 = -0.7 with x and z away from 0, so a rebirth must reset the whole
    // position and not just the height.
    QTest::newRow("far below") << TVector4{1.0f, -0.4f, -1.0f, 1.0f}
                               << TVector4{0.025f, -0.3f, 0.025f, 1.0f} << true;
    // The slowest newborn still rises in its first step.
    QTest::newRow("slowest newborn")
        << BirthPoint << TVector4{-0.025f, 0.01f, 0.025f, 1.0f} << false;
}

void TestFountain::stepMovesPullsAndRebirths()
{
    QFETCH(TVector4, position);
    QFETCH(TVector4, velocity);
    QFETCH(bool, reborn);

    // Any index with a neighbour on both sides will do; the first and last would put i - 1 or i +
    // 1 outside the arrays.
    constexpr std::int32_t i = 1234;
    const TVector4 neighbourPosition{9.0f, 9.0f, 9.0f, 1.0f};
    const TVector4 neighbourVelocity{0.5f, 0.5f, 0.5f, 1.0f};
    // Marker values no step would produce here, so that a write to the wrong slot shows up at the
    // end.
    FountainPositions[i - 1] = FountainPositions[i + 1] = neighbourPosition;
    FountainVelocities[i - 1] = FountainVelocities[i + 1] = neighbourVelocity;
    FountainPositions[i] = position;
    FountainVelocities[i] = velocity;

    TInjectedRandom random(RebirthDraws);
    StepFountainParticle(i);

    if (reborn) {
        // Exactly one new velocity is drawn. A further draw would shift the values given to every
        // later rebirth.
        QCOMPARE(random.Draws(), std::size_t{3});
        QVERIFY2(SameVector(FountainPositions[i], BirthPoint),
                 qPrintable(Show(FountainPositions[i])));
        // No pull in the step of the rebirth.
        QVERIFY2(SameVector(FountainVelocities[i], RebirthVelocity),
                 qPrintable(Show(FountainVelocities[i])));
    } else {
        // A particle that lives on must leave the random sequence untouched.
        QCOMPARE(random.Draws(), std::size_t{0});
        // The move uses the velocity from before the pull, so pulling first would fail here. w is
        // kept, not added, or it would become 2.
        const TVector4 moved{position.x + velocity.x, position.y + velocity.y,
                             position.z + velocity.z, position.w};
        // The subtraction is done in double and only then rounded to float. Using 0.005f instead
        // could differ in the last bit, which SameVector would reject.
        const TVector4 pulled{velocity.x, static_cast<float>(velocity.y - 0.005), velocity.z,
                              velocity.w};
        QVERIFY2(SameVector(FountainPositions[i], moved), qPrintable(Show(FountainPositions[i])));
        QVERIFY2(SameVector(FountainVelocities[i], pulled),
                 qPrintable(Show(FountainVelocities[i])));
    }
    QVERIFY(SameVector(FountainPositions[i - 1], neighbourPosition));
    QVERIFY(SameVector(FountainPositions[i + 1], neighbourPosition));
    QVERIFY(SameVector(FountainVelocities[i - 1], neighbourVelocity));
    QVERIFY(SameVector(FountainVelocities[i + 1], neighbourVelocity));
}

// The scales follow 2 + Value1 / 10 and 4 + Value2 / 10: -7 and -13 give 1.3 and 2.7, while -30
// and -50 pass zero and give -1 and -1.
void TestFountain::drawnFrame_data()
{
    QTest::addColumn<int>("value1");
    QTest::addColumn<int>("value2");
    QTest::addColumn<TTurn>("turn");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");

    QTest::newRow("start values") << 0 << 0 << TTurn::None << 2.0 << 4.0;
    QTest::newRow("wider and taller") << 10 << 20 << TTurn::QuarterAboutZ << 3.0 << 6.0;
    QTest::newRow("narrower and lower") << -7 << -13 << TTurn::None << 1.3 << 2.7;
    // With an x scale of 0 the points must still all be drawn, on one vertical line.
    QTest::newRow("collapsed to a line") << -20 << 0 << TTurn::None << 0.0 << 4.0;
    QTest::newRow("mirrored and upside down") << -30 << -50 << TTurn::HalfAboutY << -1.0 << -1.0;
}

void TestFountain::drawnFrame()
{
    QFETCH(int, value1);
    QFETCH(int, value2);
    QFETCH(TTurn, turn);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);

    // Particles spread over a ring, drifting slowly; particle 5 is about to drop below the
    // birth point.
    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        // Heights run from 0 to 2, well above -0.5, so no particle but the one set below can be
        // reborn in this frame.
        FountainPositions[i] = {static_cast<float>(1.5 * std::sin(i)),
                                static_cast<float>(1.0 + std::cos(i)),
                                static_cast<float>(0.5 * std::sin(2.0 * i)), 1.0f};
        FountainVelocities[i] = {0.001f, 0.002f, -0.001f, 1.0f};
    }
    FountainPositions[5] = {0.3f, -0.4f, 0.1f, 1.0f};
    // -0.4 - 0.2 = -0.6 is below the threshold, which makes exactly one rebirth and so three
    // draws.
    FountainVelocities[5] = {0.0f, -0.2f, 0.0f, 1.0f};

    TSceneSettings settings;
    settings.Value1 = value1;
    settings.Value2 = value2;
    switch (turn) {
    case TTurn::None: break;
    case TTurn::QuarterAboutZ:
        settings.RotationAngle = 90.0f;
        settings.RotationAxis = {0.0f, 0.0f, 1.0f};
        break;
    case TTurn::HalfAboutY:
        settings.RotationAngle = 180.0f;
        settings.RotationAxis = {0.0f, 1.0f, 0.0f};
        break;
    }

    // As the frame cycle leaves it: scene view, lighting on, black.
    SetSceneView(640, 480);
    // Switched on so that the later check for lighting being off shows the drawing itself did it.
    glEnable(GL_LIGHTING);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Taken before the drawing, so the expected points do not depend on what DrawFountain does to
    // the matrices.
    const TView camera = CurrentView();

    TInjectedRandom random(RebirthDraws);
    // Drawing also advances the simulation: each particle is stepped once in this call, which is
    // why the rebirth can be checked afterwards.
    const auto drawn = CaptureFeedback([&] { DrawFountain(settings, SmallFont); });

    QCOMPARE(random.Draws(), std::size_t{3});
    QVERIFY(SameVector(FountainPositions[5], BirthPoint));
    QVERIFY(SameVector(FountainVelocities[5], RebirthVelocity));
    QCOMPARE(glIsEnabled(GL_LIGHTING), GLboolean(GL_FALSE));

    const auto texts = DrawnTexts(drawn);
    QCOMPARE(texts.size(), std::size_t{3});
    // The texts are Latin-1 bytes. A hex escape swallows every hex digit after it, and here the n
    // or h that follows ends it. A letter from a to f there would need the literal split in two.
    const struct {
        const char* text;
        double x, y;
    } captions[] = {
        {"Beispiel 4.29: Erzeugung einer Font\xE4ne", -4.0, -8.0},
        {"\xC4ndern der Breite mit Value1", -2.5, -9.0},
        {"\xC4ndern der H\xF6he mit Value2", -2.5, -9.8},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        QCOMPARE(texts[k].Text, std::string(captions[k].text));
        QVERIFY(texts[k].Font == TProbeFont::Small);
        // Placed with the plain camera: neither the turn nor the scales may move the captions.
        QVERIFY(IsAt(texts[k].At, Project(camera, captions[k].x, captions[k].y, 0.0)));
        QCOMPARE(texts[k].At.r, 0.0f);
        QCOMPARE(texts[k].At.g, 0.0f);
        QCOMPARE(texts[k].At.b, 0.0f);
    }

    std::vector<TFeedbackVertex> points;
    for (const auto& primitive : drawn) {
        if (static_cast<GLint>(primitive.Token) == GL_POINT_TOKEN)
            points.push_back(primitive.Vertices.at(0));
    }
    // OpenGL leaves clipped points out of the feedback, so this count also requires every particle
    // to lie inside the view.
    QCOMPARE(points.size(), std::size_t{FountainParticleCount});

    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        // The position after this frame's step, turned, then scaled, then moved down by 2.
        const TVector4& p = FountainPositions[i];
        // The array already holds the stepped positions. Particle 5, reborn at (0, -0.5, 0), is
        // expected at y = 4 * -0.5 - 2 = -4 with the start values.
        double x = p.x, y = p.y, z = p.z;
        if (turn == TTurn::QuarterAboutZ) {
            // A quarter turn takes (x, y) to (-y, x) before scaling. Particle 5 goes to (0.5, 0)
            // and then to (1.5, -2) with scales 3 and 6; scaling first would give x = 3.
            x = -p.y;
            y = p.x;
        } else if (turn == TTurn::HalfAboutY) {
            x = -p.x;
            z = -p.z;
        }
        // Only x and y are scaled; z reaches the projection as the turn left it.
        const TWindowPoint expected = Project(camera, scaleX * x, scaleY * y - 2.0, z);
        const TFeedbackVertex& v = points[static_cast<std::size_t>(i)];
        QVERIFY2(IsAt(v, expected), qPrintable(QString("point %1 at (%2, %3), expected (%4, %5)")
                                                   .arg(i)
                                                   .arg(v.x)
                                                   .arg(v.y)
                                                   .arg(expected.x)
                                                   .arg(expected.y)));
        // Compared exactly, for the points take their set colour with no lighting mixed in.
        QVERIFY2(v.r == 0.8f && v.g == 0.8f && v.b == 1.0f && v.a == 1.0f,
                 qPrintable(QString("point %1 in (%2, %3, %4, %5)")
                                .arg(i)
                                .arg(v.r)
                                .arg(v.g)
                                .arg(v.b)
                                .arg(v.a)));
    }
}

void TestFountain::drawingDoesNotAllocate()
{
    SeedRandomWith(99);
    SeedFountain();
    TSceneSettings settings;
    SetSceneView(640, 480);
    const auto frame = [&] {
        // Each frame starts from the same matrix, whatever the drawing leaves behind, so the
        // repeated frames cannot build on one another.
        glPushMatrix();
        DrawFountain(settings, SmallFont);
        glPopMatrix();
    };
    // Rebirths happen within the first frames too.
    for (int i = 0; i < 3; ++i)
        frame();
    // Only the fourth frame is measured; anything allocated once on first use has been paid for by
    // then.
    QCOMPARE(AllocationsDuring(frame), 0L);
}

// Makes the main function that runs the private slots. The .moc include after it is needed because
// a Q_OBJECT class defined in a .cpp has its generated code compiled in from there.
QTEST_MAIN(TestFountain)
#include "test_fountain.moc"
