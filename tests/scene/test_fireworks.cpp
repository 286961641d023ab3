// The fireworks: random integers, the launch of a spark, the colour schemes, and frames drawn
// through OpenGL's feedback.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <QTest>

#include "scene/Fireworks.h"
#include "tests/scene/ExampleProbes.h"

// Tests the fireworks from single draws up to whole frames, against numbers worked out here and a
// second copy of the colour tables. Most tests inject a random source, launch or draw sparks, and
// then read the global Sparks array together with the points and texts caught by OpenGL feedback.
// A frame launches the sparks that are not alive, draws each counted one at its current step and
// then advances it, so what is read afterwards is one step ahead of what was drawn. Sparks, the
// random source and the OpenGL state outlive a test, so init and cleanup put them back around
// every data row.
Q_DECLARE_METATYPE(TColourScheme)
Q_DECLARE_METATYPE(TColour3f)

namespace {

// The largest double below 1, and so the highest value a draw from [0, 1) can take. It shows that
// a scaled draw stays below its limit: R(4) gives 3 here, not 4.
constexpr double BelowOne = 1.0 - 0x1p-53;
constexpr int ClientWidth = 1000;
constexpr int ClientHeight = 700;

// The colour schemes as the fireworks panel describes them: tests in the order they run.
struct TStop {
    // Highest share of the flight, step divided by step count, that still gets this colour. The
    // bound itself belongs to the stop.
    double Threshold;
    TColour3f Colour;
};

// Each table runs from the widest threshold down to the narrowest, so front() is the colour near
// the end of a flight and back() the one just after launch. ExpectedColour and colourSchemes_data
// rely on that order. The tables are function statics, so the returned reference stays valid after
// the call.
const std::vector<TStop>& StopsOf(TColourScheme scheme)
{
    static const std::vector<TStop> fire = {
        {1.0, {1, 0, 0}}, {0.75, {1, 0.5f, 0}}, {0.5, {1, 1, 0}}, {0.25, {0.75f, 0.25f, 0}}};
    static const std::vector<TStop> lightSmoke = {
        {1.0, {0.3f, 0.3f, 0.3f}}, {0.9, {0.6f, 0.6f, 0.6f}}, {0.8, {1, 0, 0}},
        {0.6, {1, 0.5f, 0}},       {0.4, {1, 1, 0}},          {0.2, {1, 1, 1}}};
    static const std::vector<TStop> heavySmoke = {
        {1.0, {0.1f, 0.1f, 0.1f}}, {0.9, {0.2f, 0.2f, 0.2f}}, {0.8, {0.3f, 0.3f, 0.3f}},
        {0.7, {0.4f, 0.4f, 0.4f}}, {0.6, {0.5f, 0.5f, 0.5f}}, {0.5, {0.6f, 0.6f, 0.6f}},
        {0.4, {1, 0, 0}},          {0.3, {1, 0.5f, 0}},       {0.2, {1, 1, 0}},
        {0.1, {1, 1, 1}}};
    static const std::vector<TStop> smokeOnly = {
        {1.0, {0.1f, 0.1f, 0.1f}}, {0.9, {0.2f, 0.2f, 0.2f}}, {0.8, {0.3f, 0.3f, 0.3f}},
        {0.7, {0.4f, 0.4f, 0.4f}}, {0.6, {0.5f, 0.5f, 0.5f}}, {0.5, {0.6f, 0.6f, 0.6f}},
        {0.4, {0.7f, 0.7f, 0.7f}}, {0.3, {0.8f, 0.8f, 0.8f}}, {0.2, {0.9f, 0.9f, 0.9f}},
        {0.1, {1, 1, 1}}};
    static const std::vector<TStop> blue = {{1.0, {0, 0.1f, 0.1f}}, {0.9, {0, 0.15f, 0.2f}},
                                            {0.8, {0, 0.2f, 0.3f}}, {0.7, {0, 0.25f, 0.4f}},
                                            {0.6, {0, 0.3f, 0.5f}}, {0.5, {0, 0.35f, 0.6f}},
                                            {0.4, {0, 0.4f, 0.7f}}, {0.3, {0, 0.45f, 0.8f}},
                                            {0.2, {0, 0.5f, 0.9f}}, {0.1, {1, 1, 1}}};
    static const std::vector<TStop> white = {{1.0, {1, 1, 1}}};
    switch (scheme) {
    case TColourScheme::FireEffect: return fire;
    case TColourScheme::LightSmoke: return lightSmoke;
    case TColourScheme::HeavySmoke: return heavySmoke;
    case TColourScheme::SmokeOnly: return smokeOnly;
    case TColourScheme::BlueEffect: return blue;
    // White leaves the switch instead of returning, so the return below also serves a value
    // outside the enumeration.
    case TColourScheme::WhiteColour: break;
    }
    return white;
}

// The colour of the smallest threshold not below q.
TColour3f ExpectedColour(TColourScheme scheme, double q)
{
    const auto& stops = StopsOf(scheme);
    // Walks from the narrowest threshold upwards and stops at the first one that holds q. With the
    // fire table, q = 0.3 fails 0.25 and passes 0.5, which gives yellow; q = 0.5 gives yellow too,
    // because the bound is included.
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        if (q <= stop->Threshold)
            return stop->Colour;
    }
    // Reached only when q lies above the widest threshold, such as 1.5; the widest stop's colour
    // then stands.
    return stops.front().Colour;
}

// Pairs each scheme with the name used for its data rows. A scheme missing here would be skipped
// by every test that loops over this array.
const std::pair<TColourScheme, const char*> Schemes[] = {
    {TColourScheme::FireEffect, "Feuer-Effekt"},  {TColourScheme::LightSmoke, "schwacher Rauch"},
    {TColourScheme::HeavySmoke, "starker Rauch"}, {TColourScheme::SmokeOnly, "nur Rauch"},
    {TColourScheme::BlueEffect, "blauer Effekt"}, {TColourScheme::WhiteColour, "weisse Farbe"},
};

// Exact comparison: both sides come from the same float constants without arithmetic, so no
// tolerance is needed.
bool SameColour(const TColour3f& a, const TColour3f& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A feedback colour has passed through OpenGL, which may round it, so this overload allows a small
// tolerance. The closest table colours differ by 0.05 in a component, far more than the tolerance.
bool SameColour(const TFeedbackVertex& v, const TColour3f& c)
{
    return std::fabs(v.r - c.r) < 1e-6f && std::fabs(v.g - c.g) < 1e-6f &&
           std::fabs(v.b - c.b) < 1e-6f;
}

QString Show(const TColour3f& c) { return QString("(%1, %2, %3)").arg(c.r).arg(c.g).arg(c.b); }

// Compares the floats exactly, since it is used to show that a spark was not touched or that two
// runs did the same arithmetic. A NaN in a field makes a spark differ even from its own copy.
bool SameSpark(const TSpark& a, const TSpark& b)
{
    return a.Alive == b.Alive && a.StartX == b.StartX && a.StartY == b.StartY &&
           a.TargetX == b.TargetX && a.TargetY == b.TargetY && a.Step == b.Step &&
           a.StepCount == b.StepCount;
}

bool IsFinite(const TSpark& s)
{
    return std::isfinite(s.StartX) && std::isfinite(s.StartY) && std::isfinite(s.TargetX) &&
           std::isfinite(s.TargetY) && std::isfinite(s.Step) && std::isfinite(s.StepCount);
}

// Gives every record the value of a default TSpark, which is not alive, so the next frame launches
// it if the count covers it.
void ResetSparks() { std::fill(std::begin(Sparks), std::end(Sparks), TSpark{}); }

// Common starting point that the tests then alter. The launch point is the centre of the 1000 by
// 700 area, so sparks start at (0, 0). A speed of 15 gives flights of 11 to 24 steps: 15 plus 0 to
// 9, less 4 for one launch in four.
TSceneSettings FireworksSettings()
{
    TSceneSettings settings;
    settings.ActiveExample = TExample::Fireworks;
    settings.SparkCount = 100;
    settings.SparkSize = 3;
    settings.FlightRange = 40;
    settings.FlightSpeed = 15;
    settings.LaunchPoint = {500, 350};
    return settings;
}

// The step a spark was drawn at in the frame just drawn: its step before the frame's advance.
float DrawnStep(const TSpark& spark)
{
    // A spark dies when its advance reaches StepCount, so its last drawn step is StepCount - 1:
    // with 10 steps it is drawn at 9 and left dead at 10. A dead spark is not relaunched until the
    // next frame, so its start, target and step count still describe what was drawn.
    return spark.Alive ? spark.Step - 1.0f : spark.StepCount - 1.0f;
}

// What one frame left in the feedback, split by kind and kept in drawing order. The tests match
// Points[k] with Sparks[k], so they also check that sparks are drawn in index order.
struct TDrawnFrame {
    std::vector<TDrawnText> Texts;
    std::vector<TFeedbackVertex> Points;
};

}  // namespace

class TestFireworks : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the tests through these private slots. It runs initTestCase once, calls init
    // and cleanup around each data row, and takes the rows for a test from the slot of the same
    // name ending in _data.
    void initTestCase();
    void init();
    void cleanup();

    void randomIntScalesOneDraw_data();
    void randomIntScalesOneDraw();

    void launchTakesItsSixDrawsInOrder();
    void launchNegatesOrLowersOneTimeInFour_data();
    void launchNegatesOrLowersOneTimeInFour();
    void stepCount_data();
    void stepCount();
    void stepCountsOverManyLaunches();

    void colourSchemes_data();
    void colourSchemes();
    void colourStretchesCoverTheFlight_data();
    void colourStretchesCoverTheFlight();

    void launchPointInSceneUnits_data();
    void launchPointInSceneUnits();
    void sparkLivesThroughItsSteps();
    void loweringTheCountFreezesTheRest();
    void frameDrawsEverySparkInTheSchemesColours_data();
    void frameDrawsEverySparkInTheSchemesColours();

    void countsBeyondTheRecords_data();
    void countsBeyondTheRecords();
    void stepLeavesTheSparksAsFramesDo_data();
    void stepLeavesTheSparksAsFramesDo();
    void negativeFlightRangeGivesNoOffset();
    void emptyClientAreaKeepsSparksFinite_data();
    void emptyClientAreaKeepsSparksFinite();
    void sizeBelowOneKeepsThePointSize();
    void drawingDoesNotAllocate();

private:
    TDrawnFrame Frame(const TSceneSettings& settings, TColourScheme scheme, int cw = ClientWidth,
                      int ch = ClientHeight);
    // Window position expected for a scene point in the plane z = 0. Callers pass the negated x of
    // a spark, because its x is mirrored when it is drawn.
    TWindowPoint Drawn(double x, double y) const { return Project(Camera, x, y, 0.0); }

    std::unique_ptr<TGLTestContext> GL;
    GLuint SmallFont = 0;
    GLuint LargeFont = 0;
    // The view set by init, read back for each row. It belongs to the full 1000 by 700 area even
    // where a test passes other sizes to the drawing.
    TView Camera{};
};

void TestFireworks::initTestCase()
{
    // The context has to exist before the fonts are built, and it is kept for the whole run
    // because the fonts and all frames depend on it.
    GL = std::make_unique<TGLTestContext>(ClientWidth, ClientHeight);
    SmallFont = BuildProbeFont(TProbeFont::Small);
    LargeFont = BuildProbeFont(TProbeFont::Large);
}

void TestFireworks::init()
{
    // Without this a test would go on with the sparks in flight from the one before, and its
    // launches and draw counts would no longer follow from its own seed.
    ResetSparks();
    // The frame cycle's view; lighting stays off here so that the colours arrive unchanged.
    SetSceneView(ClientWidth, ClientHeight);
    glDisable(GL_LIGHTING);
    Camera = CurrentView();
}

// Drops whatever source a test installed. drawingDoesNotAllocate installs one that refers to a
// local generator, which is gone once that test returns, so it must not stay in place for a later
// draw.
void TestFireworks::cleanup() { SetRandomSource({}); }

// Draws one real frame, which also launches and advances the sparks, and returns its texts and
// points. Calling it an extra time therefore changes the state the next check sees.
TDrawnFrame TestFireworks::Frame(const TSceneSettings& settings, TColourScheme scheme, int cw,
                                 int ch)
{
    // Black is used by none of the expected texts or sparks, so a colour the drawing forgot to set
    // shows up as a mismatch instead of passing on a leftover.
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    const auto primitives = CaptureFeedback(
        [&] { DrawFireworks(settings, scheme, cw, ch, LargeFont, SmallFont, 1.0); });
    TDrawnFrame frame;
    frame.Texts = DrawnTexts(primitives);
    for (const auto& primitive : primitives) {
        // The feedback token arrives as a number to be compared with the OpenGL constant. A point
        // has a single vertex, and at(0) throws should a malformed primitive carry none.
        if (static_cast<GLint>(primitive.Token) == GL_POINT_TOKEN)
            frame.Points.push_back(primitive.Vertices.at(0));
    }
    return frame;
}

void TestFireworks::randomIntScalesOneDraw_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("expected");

    QTest::newRow("R(4), lowest") << 4 << 0.0 << 0;
    QTest::newRow("R(4), just below a half") << 4 << 0.4999 << 1;
    QTest::newRow("R(4), a half") << 4 << 0.5 << 2;
    QTest::newRow("R(4), highest") << 4 << BelowOne << 3;
    QTest::newRow("R(40), a quarter") << 40 << 0.25 << 10;
    QTest::newRow("R(1)") << 1 << BelowOne << 0;
    QTest::newRow("R(0)") << 0 << 0.7 << 0;
    // A limit of zero or less gives 0 but still takes its draw, which keeps the later draws of a
    // launch in their places.
    QTest::newRow("R(negative)") << -40 << 0.5 << 0;
    // u * n rounds up to n here; the result must stay below it.
    QTest::newRow("R(largest), highest") << std::numeric_limits<std::int32_t>::max() << BelowOne
                                         << std::numeric_limits<std::int32_t>::max() - 1;
}

void TestFireworks::randomIntScalesOneDraw()
{
    QFETCH(int, n);
    QFETCH(double, u);
    QFETCH(int, expected);

    TInjectedRandom random(std::vector<double>{u});
    QCOMPARE(RandomInt(n), expected);
    // Exactly one draw for each call, whatever n is; the six draws of a launch depend on it.
    QCOMPARE(random.Draws(), std::size_t{1});
}

void TestFireworks::launchTakesItsSixDrawsInOrder()
{
    // R(40) = 20, R(4) = 2, R(40) = 10, R(4) = 0, R(10) = 7, R(4) = 2.
    TInjectedRandom random(std::vector<double>{0.5, 0.5, 0.25, 0.0, 0.75, 0.5});
    TSpark spark{};
    LaunchSpark(spark, 100.0f, -50.0f, ClientWidth, ClientHeight, 40, 15);

    QCOMPARE(random.Draws(), std::size_t{6});
    const double startY = -50.0 * 10.0 / 350.0;
    QVERIFY(spark.Alive);
    // 100 pixels from the centre, over half the width of 500 and times 10, gives 2. The y start
    // divides by half the height, 350, in the same way.
    QCOMPARE(spark.StartX, 2.0f);
    QCOMPARE(spark.StartY, static_cast<float>(startY));
    QCOMPARE(spark.TargetX, 2.0f - 1.0f);                       // 20 / 20, negated
    QCOMPARE(spark.TargetY, static_cast<float>(startY + 0.5));  // 10 / 20
    QCOMPARE(spark.StepCount, 15.0f + 7.0f - 4.0f);
    QCOMPARE(spark.Step, 1.0f);
}

void TestFireworks::launchNegatesOrLowersOneTimeInFour_data()
{
    QTest::addColumn<double>("u");
    // True for the one result of R(4), namely 2, that negates an offset or lowers the step count.
    QTest::addColumn<bool>("rare");

    QTest::newRow("R(4) = 0") << 0.0 << false;
    QTest::newRow("R(4) = 1") << 0.25 << false;
    QTest::newRow("R(4) = 2") << 0.5 << true;
    QTest::newRow("R(4) = 3") << BelowOne << false;
}

void TestFireworks::launchNegatesOrLowersOneTimeInFour()
{
    QFETCH(double, u);
    QFETCH(bool, rare);

    // The same u feeds both signs and the lowering, while the other draws are fixed: R(40) = 20
    // gives an offset of 20 / 20 = 1, and R(10) = 0 adds no steps. The speed of 20 keeps the
    // lowered count of 16 above the minimum of 10, which would otherwise hide the lowering.
    TInjectedRandom random(std::vector<double>{0.5, u, 0.5, u, 0.0, u});
    TSpark spark{};
    LaunchSpark(spark, 0.0f, 0.0f, ClientWidth, ClientHeight, 40, 20);

    const float offset = rare ? -1.0f : 1.0f;
    QCOMPARE(spark.TargetX - spark.StartX, offset);
    QCOMPARE(spark.TargetY - spark.StartY, offset);
    // Lowered by 4, not negated.
    QCOMPARE(spark.StepCount, rare ? 16.0f : 20.0f);
}

// The expected count is the speed plus R(10), less 4 if lowered, and at least 10. For a speed of
// 12 with draws 0.1 and 0.5 that is 12 + 1 - 4 = 9, raised to 10.
void TestFireworks::stepCount_data()
{
    QTest::addColumn<int>("flightSpeed");
    QTest::addColumn<double>("stepDraw");
    QTest::addColumn<double>("lowerDraw");
    QTest::addColumn<float>("expected");

    constexpr int most = std::numeric_limits<std::int32_t>::max();
    constexpr int least = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("15, shortest") << 15 << 0.0 << 0.0 << 15.0f;
    QTest::newRow("15, longest") << 15 << 0.95 << 0.0 << 24.0f;
    QTest::newRow("15, shortest lowered") << 15 << 0.0 << 0.5 << 11.0f;
    QTest::newRow("15, longest lowered") << 15 << 0.95 << 0.5 << 20.0f;
    QTest::newRow("0, longest") << 0 << 0.95 << 0.0 << 10.0f;
    QTest::newRow("0, shortest lowered") << 0 << 0.0 << 0.5 << 10.0f;
    QTest::newRow("12, lowered below 10") << 12 << 0.1 << 0.5 << 10.0f;
    QTest::newRow("10, not lowered") << 10 << 0.0 << 0.75 << 10.0f;
    QTest::newRow("negative") << -100 << 0.95 << 0.0 << 10.0f;
    // Subtracting 4 from the smallest integer in 32 bits would wrap round to a huge count; the row
    // expects the minimum of 10 instead.
    QTest::newRow("most negative") << least << 0.0 << 0.5 << 10.0f;
    // Beyond the integer range without wrapping round.
    QTest::newRow("largest") << most << 0.95 << 0.0 << static_cast<float>(2147483647.0 + 9.0);
}

void TestFireworks::stepCount()
{
    QFETCH(int, flightSpeed);
    QFETCH(double, stepDraw);
    QFETCH(double, lowerDraw);
    QFETCH(float, expected);

    // The first four draws settle the offsets and signs, which do not matter here; only the fifth
    // and sixth reach the step count.
    TInjectedRandom random(std::vector<double>{0.0, 0.0, 0.0, 0.0, stepDraw, lowerDraw});
    TSpark spark{};
    LaunchSpark(spark, 0.0f, 0.0f, ClientWidth, ClientHeight, 40, flightSpeed);
    QCOMPARE(spark.StepCount, expected);
    QCOMPARE(spark.Step, 1.0f);
}

// Checks that the whole range of step counts occurs, not just that no launch leaves it. Each count
// comes up for about one launch in ten, and a lowered one for about one in forty, so 2000 launches
// meet each end some 50 times or more. The fixed seed makes the run repeatable.
void TestFireworks::stepCountsOverManyLaunches()
{
    TInjectedRandom random(4711u);
    // Each minimum starts above and each maximum below the possible counts, so the first launch of
    // its kind replaces them.
    float shortest = 100.0f, longest = 0.0f, shortestLowered = 100.0f, longestLowered = 0.0f;
    for (int launch = 0; launch < 2000; ++launch) {
        TSpark spark{};
        LaunchSpark(spark, 0.0f, 0.0f, ClientWidth, ClientHeight, 40, 15);
        // The last draw taken is the lowering draw of the launch just made. It has to be read
        // before the second launch below, which takes six more draws.
        const bool lowered = std::floor(random.DrawnValue(random.Draws() - 1) * 4.0) == 2.0;
        if (lowered) {
            QVERIFY(spark.StepCount >= 11.0f && spark.StepCount <= 20.0f);
            shortestLowered = std::min(shortestLowered, spark.StepCount);
            longestLowered = std::max(longestLowered, spark.StepCount);
        } else {
            QVERIFY(spark.StepCount >= 15.0f && spark.StepCount <= 24.0f);
            shortest = std::min(shortest, spark.StepCount);
            longest = std::max(longest, spark.StepCount);
        }
        // R(40) is at most 39, so no offset exceeds 39 / 20 = 1.95 in either direction.
        QVERIFY(std::fabs(spark.TargetX - spark.StartX) <= 39.0f / 20.0f);
        QVERIFY(std::fabs(spark.TargetY - spark.StartY) <= 39.0f / 20.0f);

        TSpark slow{};
        // With a speed of 0 the sum is at most 9, so every such flight gets the minimum of 10
        // steps.
        LaunchSpark(slow, 0.0f, 0.0f, ClientWidth, ClientHeight, 40, 0);
        QCOMPARE(slow.StepCount, 10.0f);
    }
    QCOMPARE(random.Draws(), std::size_t{2000} * 12);
    QCOMPARE(shortest, 15.0f);
    QCOMPARE(longest, 24.0f);
    QCOMPARE(shortestLowered, 11.0f);
    QCOMPARE(longestLowered, 20.0f);
}

void TestFireworks::colourSchemes_data()
{
    // Columns of these types work because both are declared as metatypes at the top.
    QTest::addColumn<TColourScheme>("scheme");
    QTest::addColumn<double>("q");
    QTest::addColumn<TColour3f>("colour");

    for (const auto& [scheme, name] : Schemes) {
        const auto& stops = StopsOf(scheme);
        for (std::size_t i = 0; i < stops.size(); ++i) {
            const double t = stops[i].Threshold;
            QTest::addRow("%s, at %g", name, t) << scheme << t << stops[i].Colour;
            if (i > 0) {
                // Halfway between two neighbouring thresholds the wider one decides: in the fire
                // table 0.875 lies between 0.75 and 1, so it is red.
                const double between = (t + stops[i - 1].Threshold) / 2.0;
                QTest::addRow("%s, at %g", name, between)
                    << scheme << between << stops[i - 1].Colour;
                // The next double above a threshold must already have the wider stop's colour.
                // Together with the row at the threshold this pins the bound down to a single step
                // of a double.
                QTest::addRow("%s, just above %g", name, t)
                    << scheme << std::nextafter(t, 2.0) << stops[i - 1].Colour;
            }
        }
        const double lowest = stops.back().Threshold;
        QTest::addRow("%s, below %g", name, lowest)
            << scheme << lowest / 2.0 << stops.back().Colour;
        // Beyond the table, which no drawn spark reaches: the widest test's colour.
        QTest::addRow("%s, beyond 1", name) << scheme << 1.5 << stops.front().Colour;
    }

    // A spark of 10 steps with "Feuer-Effekt", step by step, and step 3 of one with
    // "starker Rauch".
    const TColour3f darkOrange{0.75f, 0.25f, 0.0f}, yellow{1, 1, 0}, orange{1, 0.5f, 0},
        red{1, 0, 0};
    const TColour3f steps[] = {darkOrange, darkOrange, yellow, yellow, yellow,
                               orange,     orange,     red,    red};
    for (int step = 1; step <= 9; ++step)
        QTest::addRow("Feuer-Effekt, step %d of 10", step)
            << TColourScheme::FireEffect << step / 10.0 << steps[step - 1];
    // 3 / 10 and 6 / 20 both round to the same double as the literal 0.3, so they sit exactly on a
    // threshold and get its colour, orange, not the red of the next stop.
    QTest::newRow("starker Rauch, step 3 of 10") << TColourScheme::HeavySmoke << 3 / 10.0 << orange;
    QTest::newRow("starker Rauch, step 6 of 20") << TColourScheme::HeavySmoke << 6 / 20.0 << orange;
}

void TestFireworks::colourSchemes()
{
    QFETCH(TColourScheme, scheme);
    QFETCH(double, q);
    QFETCH(TColour3f, colour);

    const TColour3f actual = SparkColour(scheme, q);
    QVERIFY2(SameColour(actual, colour),
             qPrintable(QString("%1, expected %2").arg(Show(actual), Show(colour))));
}

void TestFireworks::colourStretchesCoverTheFlight_data()
{
    QTest::addColumn<TColourScheme>("scheme");
    for (const auto& [scheme, name] : Schemes)
        QTest::addRow("%s", name) << scheme;
}

// From 0 to 1 without a gap, one stretch between each two thresholds, and in each the colour a
// spark has anywhere in it, its ends included.
void TestFireworks::colourStretchesCoverTheFlight()
{
    QFETCH(TColourScheme, scheme);
    // The set sorts the thresholds upwards and adds the start of the flight. For the fire table it
    // holds 0, 0.25, 0.5, 0.75 and 1, which makes four stretches.
    std::set<double> thresholds{0.0};
    for (const auto& stop : StopsOf(scheme))
        thresholds.insert(stop.Threshold);
    const std::vector<TColourStretch> stretches = ColourStretches(scheme);
    // Checked before the loop, since a surplus stretch would move the iterator past the end of the
    // set.
    QCOMPARE(stretches.size(), thresholds.size() - 1);
    auto bound = thresholds.begin();
    for (const TColourStretch& stretch : stretches) {
        QCOMPARE(stretch.From, *bound);
        // Moves on to the upper bound, which the next stretch must then have as its From. That is
        // how a gap or an overlap is caught.
        QCOMPARE(stretch.To, *++bound);
        // From itself still belongs to the stretch below, so the test begins one double above it;
        // To belongs to this stretch.
        for (const double q : {std::nextafter(stretch.From, 2.0), stretch.To}) {
            const TColour3f actual = SparkColour(scheme, q);
            QVERIFY2(SameColour(actual, stretch.Colour),
                     qPrintable(QString("at %1: %2, the stretch %3")
                                    .arg(q)
                                    .arg(Show(actual), Show(stretch.Colour))));
        }
    }
}

// The start is the distance from the press to the centre, divided by half the client size and
// times 10. Pressing at x = 750 of 1000 gives (500 - 750) * 10 / 500 = -5. For the width of 999
// the half is 499.5; halving in integers would lose the half pixel.
void TestFireworks::launchPointInSceneUnits_data()
{
    QTest::addColumn<int>("cw");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<double>("startX");
    QTest::addColumn<double>("startY");

    QTest::newRow("default launch point") << 1000 << 700 << 500 << 350 << 0.0 << 0.0;
    QTest::newRow("top-left corner") << 1000 << 700 << 0 << 0 << 10.0 << 10.0;
    QTest::newRow("bottom-right corner") << 1000 << 700 << 1000 << 700 << -10.0 << -10.0;
    QTest::newRow("right and up") << 1000 << 700 << 750 << 175 << -5.0 << 5.0;
    // Half a pixel from the centre of an odd-sized area.
    QTest::newRow("odd size") << 999 << 701 << 499 << 351 << 0.5 * 10.0 / 499.5
                              << -0.5 * 10.0 / 350.5;
}

void TestFireworks::launchPointInSceneUnits()
{
    QFETCH(int, cw);
    QFETCH(int, ch);
    QFETCH(int, pressX);
    QFETCH(int, pressY);
    QFETCH(double, startX);
    QFETCH(double, startY);

    // No flight range: the sparks stay on their launch point.
    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = 10;
    settings.FlightRange = 0;
    settings.LaunchPoint = {pressX, pressY};
    TInjectedRandom random(8u);
    const TDrawnFrame frame = Frame(settings, TColourScheme::FireEffect, cw, ch);

    QCOMPARE(frame.Points.size(), std::size_t{10});
    // The start's x is positive on the left, so it is negated for the projection: the top-left
    // corner starts at x = 10 and is drawn at -10.
    const TWindowPoint expected = Drawn(-startX, startY);
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(Sparks[k].StartX, static_cast<float>(startX));
        QCOMPARE(Sparks[k].StartY, static_cast<float>(startY));
        QCOMPARE(Sparks[k].TargetX, Sparks[k].StartX);
        QCOMPARE(Sparks[k].TargetY, Sparks[k].StartY);
        QVERIFY(IsAt(frame.Points[static_cast<std::size_t>(k)], expected));
    }
}

// Follows one spark from launch to death and relaunch. Frame n draws it at step n of 10 and leaves
// Step at n + 1, so after frame 9 it is dead with Step 10. The target itself, at 10 / 10, is not
// drawn.
void TestFireworks::sparkLivesThroughItsSteps()
{
    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = 1;
    settings.FlightSpeed = 0;  // every flight has 10 steps
    TInjectedRandom random(21u);

    float startX = 0.0f, startY = 0.0f, targetX = 0.0f, targetY = 0.0f;
    for (int frameNumber = 1; frameNumber <= 9; ++frameNumber) {
        // A press during the flight does not move the spark in flight.
        if (frameNumber == 5)
            settings.LaunchPoint = {0, 0};
        const TDrawnFrame frame = Frame(settings, TColourScheme::FireEffect);
        const TSpark& spark = Sparks[0];
        // The spark is launched inside the first frame, so its start and target are known only
        // now. The later frames must keep them.
        if (frameNumber == 1) {
            startX = spark.StartX;
            startY = spark.StartY;
            targetX = spark.TargetX;
            targetY = spark.TargetY;
        }
        // Six draws for the launch and none after it: a frame that only moves a spark must not
        // touch the random source.
        QCOMPARE(random.Draws(), std::size_t{6});
        QCOMPARE(spark.StartX, startX);
        QCOMPARE(spark.StepCount, 10.0f);
        QCOMPARE(spark.Step, static_cast<float>(frameNumber + 1));
        QCOMPARE(spark.Alive, frameNumber < 9);

        QCOMPARE(frame.Points.size(), std::size_t{1});
        const double part = frameNumber / 10.0;
        const TWindowPoint expected = Drawn(-(startX + (targetX - startX) * part),
                                            startY + (targetY - startY) * part);
        QVERIFY2(IsAt(frame.Points[0], expected),
                 qPrintable(QString("frame %1 at (%2, %3), expected (%4, %5)")
                                .arg(frameNumber)
                                .arg(frame.Points[0].x)
                                .arg(frame.Points[0].y)
                                .arg(expected.x)
                                .arg(expected.y)));
        QVERIFY(SameColour(frame.Points[0], ExpectedColour(TColourScheme::FireEffect, part)));
    }

    // Drawn nine times; the next frame launches it again, from the new launch point.
    const TDrawnFrame relaunch = Frame(settings, TColourScheme::FireEffect);
    QCOMPARE(random.Draws(), std::size_t{12});
    QCOMPARE(relaunch.Points.size(), std::size_t{1});
    QVERIFY(Sparks[0].Alive);
    // The relaunch is drawn at step 1 and advanced within the same frame, and the start of (10,
    // 10) comes from the press at the top-left corner.
    QCOMPARE(Sparks[0].Step, 2.0f);
    QCOMPARE(Sparks[0].StartX, 10.0f);
    QCOMPARE(Sparks[0].StartY, 10.0f);
}

void TestFireworks::loweringTheCountFreezesTheRest()
{
    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = 20;
    TInjectedRandom random(5u);
    // Three frames leave every spark at step 4. The shortest flight has 11 steps, so no spark dies
    // in this test and the frozen ones can be compared across the later frames without a relaunch
    // in between.
    for (int i = 0; i < 3; ++i)
        Frame(settings, TColourScheme::LightSmoke);

    settings.SparkCount = 8;
    TSpark frozen[20];
    std::copy_n(Sparks, 20, frozen);
    for (int i = 0; i < 5; ++i) {
        const TDrawnFrame frame = Frame(settings, TColourScheme::LightSmoke);
        QCOMPARE(frame.Points.size(), std::size_t{8});
    }
    for (int k = 8; k < 20; ++k)
        QVERIFY2(SameSpark(Sparks[k], frozen[k]), qPrintable(QString("spark %1").arg(k)));
    QVERIFY(!SameSpark(Sparks[0], frozen[0]));

    // Raised again, the frozen ones go on from where they stopped.
    settings.SparkCount = 20;
    const TDrawnFrame frame = Frame(settings, TColourScheme::LightSmoke);
    QCOMPARE(frame.Points.size(), std::size_t{20});
    for (int k = 8; k < 20; ++k) {
        QCOMPARE(Sparks[k].StartX, frozen[k].StartX);
        QCOMPARE(Sparks[k].TargetY, frozen[k].TargetY);
        QCOMPARE(Sparks[k].Step, frozen[k].Step + 1.0f);
    }
}

void TestFireworks::frameDrawsEverySparkInTheSchemesColours_data()
{
    QTest::addColumn<TColourScheme>("scheme");
    for (const auto& [scheme, name] : Schemes)
        QTest::newRow(name) << scheme;
}

void TestFireworks::frameDrawsEverySparkInTheSchemesColours()
{
    QFETCH(TColourScheme, scheme);

    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = 300;
    settings.SparkSize = 5;
    settings.LaunchPoint = {300, 200};
    TInjectedRandom random(1234u);
    // Spread the sparks over their flights.
    for (int i = 0; i < 40; ++i)
        Frame(settings, scheme);

    const TDrawnFrame frame = Frame(settings, scheme);

    QCOMPARE(frame.Texts.size(), std::size_t{2});
    QCOMPARE(frame.Texts[0].Text, std::string("Projekt FUNKENREIGEN"));
    QVERIFY(frame.Texts[0].Font == TProbeFont::Large);
    QVERIFY(IsAt(frame.Texts[0].At, Drawn(-5.0, 10.0)));
    QCOMPARE(frame.Texts[1].Text, std::string("Beispiel 4.31: Erzeugung eines Feuerwerks"));
    QVERIFY(frame.Texts[1].Font == TProbeFont::Small);
    QVERIFY(IsAt(frame.Texts[1].At, Drawn(-4.0, -4.0)));
    for (const auto& text : frame.Texts)
        QVERIFY(text.At.r == 1.0f && text.At.g == 1.0f && text.At.b == 1.0f);

    QCOMPARE(frame.Points.size(), std::size_t{300});
    std::set<double> ratios;
    for (std::size_t k = 0; k < 300; ++k) {
        const TSpark& spark = Sparks[k];
        // Held as a double so that the share is divided in double, as the thresholds are. In
        // float, 3 / 10 would come out slightly above 0.3 and pick the next stop's colour.
        const double step = DrawnStep(spark);
        const double part = step / spark.StepCount;
        ratios.insert(part);
        const TWindowPoint expected = Drawn(-(spark.StartX + (spark.TargetX - spark.StartX) * part),
                                            spark.StartY + (spark.TargetY - spark.StartY) * part);
        const TFeedbackVertex& point = frame.Points[k];
        QVERIFY2(IsAt(point, expected), qPrintable(QString("spark %1").arg(k)));
        const TColour3f colour = ExpectedColour(scheme, part);
        QVERIFY2(SameColour(point, colour),
                 qPrintable(QString("spark %1 at step %2 of %3 in (%4, %5, %6), expected %7")
                                .arg(k)
                                .arg(step)
                                .arg(spark.StepCount)
                                .arg(point.r)
                                .arg(point.g)
                                .arg(point.b)
                                .arg(Show(colour))));
    }
    // Sparks all along their flights, at and between the thresholds.
    QVERIFY2(ratios.size() > 50, qPrintable(QString::number(ratios.size())));

    GLfloat pointSize = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    QCOMPARE(pointSize, 5.0f);
}

void TestFireworks::countsBeyondTheRecords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("drawn");

    // The array holds 9999 records; a higher count draws exactly those, and a count of zero or
    // less draws none.
    QTest::newRow("all records") << 9999 << 9999;
    QTest::newRow("one more than the records") << 10000 << 9999;
    QTest::newRow("largest count") << std::numeric_limits<std::int32_t>::max() << 9999;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -5 << 0;
}

void TestFireworks::countsBeyondTheRecords()
{
    QFETCH(int, count);
    QFETCH(int, drawn);

    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = count;
    TInjectedRandom random(77u);
    // No flight ends within two frames, so each record is launched at most once and takes six
    // draws.
    random.ReserveDraws(std::size_t{6} * SparkCapacity);
    for (int i = 0; i < 2; ++i) {
        const TDrawnFrame frame = Frame(settings, TColourScheme::BlueEffect);
        QCOMPARE(frame.Points.size(), static_cast<std::size_t>(drawn));
        // The texts are drawn whatever the count.
        QCOMPARE(frame.Texts.size(), std::size_t{2});
    }
    // Still six draws for each spark after two frames: the second frame advanced them to step 3
    // without launching any.
    QCOMPARE(random.Draws(), static_cast<std::size_t>(6 * drawn));
    for (int k = 0; k < SparkCapacity; ++k) {
        if (k < drawn) {
            QVERIFY(Sparks[k].Alive);
            QCOMPARE(Sparks[k].Step, 3.0f);
        } else {
            // Records beyond the count must still be as init left them.
            QVERIFY(SameSpark(Sparks[k], TSpark{}));
        }
    }
}

void TestFireworks::stepLeavesTheSparksAsFramesDo_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cw");
    QTest::addColumn<int>("ch");

    QTest::newRow("some sparks") << 100 << ClientWidth << ClientHeight;
    QTest::newRow("beyond the records") << 12000 << ClientWidth << ClientHeight;
    QTest::newRow("empty client area") << 100 << 0 << ClientHeight;
}

// The simulation benchmark steps the sparks without drawing them: it must leave them as the
// same number of frames would, having taken the same draws.
void TestFireworks::stepLeavesTheSparksAsFramesDo()
{
    QFETCH(int, count);
    QFETCH(int, cw);
    QFETCH(int, ch);

    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = count;
    // Enough frames for every spark to die and be launched again at least once.
    constexpr int Frames = 30;
    constexpr std::uint64_t Seed = 21u;

    std::vector<TSpark> afterFrames;
    std::size_t drawsOfFrames = 0;
    {
        // The inner scope ends this source before the second run installs its own from the same
        // seed, so both runs see the same sequence of draws.
        TInjectedRandom random(Seed);
        for (int i = 0; i < Frames; ++i)
            DrawFireworks(settings, TColourScheme::FireEffect, cw, ch, LargeFont, SmallFont, 1.0);
        drawsOfFrames = random.Draws();
        afterFrames.assign(std::begin(Sparks), std::end(Sparks));
    }
    // An empty area must take no draws, and the other rows must take some; otherwise the
    // comparison below could pass with both runs idle.
    QCOMPARE(drawsOfFrames == 0, cw <= 0);

    // The second run has to start from the same state as the first, whose result has been copied
    // out already.
    ResetSparks();
    TInjectedRandom random(Seed);
    for (int i = 0; i < Frames; ++i)
        StepFireworks(settings, cw, ch);
    QCOMPARE(random.Draws(), drawsOfFrames);
    for (int k = 0; k < SparkCapacity; ++k)
        QVERIFY2(SameSpark(Sparks[k], afterFrames[k]), qPrintable(QString("spark %1").arg(k)));
}

void TestFireworks::negativeFlightRangeGivesNoOffset()
{
    TSceneSettings settings = FireworksSettings();
    settings.FlightRange = -40;
    TInjectedRandom random(3u);
    const TDrawnFrame frame = Frame(settings, TColourScheme::FireEffect);

    QCOMPARE(frame.Points.size(), std::size_t{100});
    // Every launch still takes its six draws.
    QCOMPARE(random.Draws(), std::size_t{600});
    for (int k = 0; k < 100; ++k) {
        QCOMPARE(Sparks[k].TargetX, Sparks[k].StartX);
        QCOMPARE(Sparks[k].TargetY, Sparks[k].StartY);
        QVERIFY(Sparks[k].StepCount >= 11.0f && Sparks[k].StepCount <= 24.0f);
    }
}

void TestFireworks::emptyClientAreaKeepsSparksFinite_data()
{
    QTest::addColumn<int>("cw");
    QTest::addColumn<int>("ch");

    QTest::newRow("no width") << 0 << 700;
    QTest::newRow("no height") << 1000 << 0;
    QTest::newRow("nothing") << 0 << 0;
}

void TestFireworks::emptyClientAreaKeepsSparksFinite()
{
    QFETCH(int, cw);
    QFETCH(int, ch);

    TSceneSettings settings = FireworksSettings();
    settings.LaunchPoint = {0, 0};
    TInjectedRandom random(9u);
    // Half the sparks in flight, the other half waiting for their launch.
    settings.SparkCount = 50;
    Frame(settings, TColourScheme::SmokeOnly);
    settings.SparkCount = 100;
    TSpark before[100];
    std::copy_n(Sparks, 100, before);

    const TDrawnFrame empty = Frame(settings, TColourScheme::SmokeOnly, cw, ch);
    QCOMPARE(empty.Points.size(), std::size_t{0});
    for (int k = 0; k < 100; ++k)
        QVERIFY2(SameSpark(Sparks[k], before[k]), qPrintable(QString("spark %1").arg(k)));

    const TDrawnFrame next = Frame(settings, TColourScheme::SmokeOnly);
    QCOMPARE(next.Points.size(), std::size_t{100});
    for (int k = 0; k < 100; ++k)
        QVERIFY(IsFinite(Sparks[k]));
    for (const auto& point : next.Points)
        QVERIFY(std::isfinite(point.x) && std::isfinite(point.y));

    // Launched directly for an empty area, a spark starts at the centre.
    TSpark spark{};
    // The offsets equal half of the full area, so a side that is not empty gives 10. A side of
    // zero must give 0 rather than the result of a division by zero.
    LaunchSpark(spark, 500.0f, 350.0f, cw, ch, 40, 15);
    QVERIFY(IsFinite(spark));
    QCOMPARE(spark.StartX, cw > 0 ? 10.0f : 0.0f);
    QCOMPARE(spark.StartY, ch > 0 ? 10.0f : 0.0f);
}

void TestFireworks::sizeBelowOneKeepsThePointSize()
{
    TSceneSettings settings = FireworksSettings();
    TInjectedRandom random(2u);
    // A size different from the settings' 3, so that a frame which sets the size anyway is
    // noticed.
    glPointSize(7.0f);
    // Each call of glGetError returns and clears one recorded error. Draining them first makes
    // sure that an error found below comes from the frames: glPointSize reports one for a size of
    // zero or less.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const int size : {0, -3}) {
        settings.SparkSize = size;
        const TDrawnFrame frame = Frame(settings, TColourScheme::WhiteColour);
        QCOMPARE(frame.Points.size(), std::size_t{100});
        GLfloat pointSize = 0.0f;
        glGetFloatv(GL_POINT_SIZE, &pointSize);
        QCOMPARE(pointSize, 7.0f);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    }
}

void TestFireworks::drawingDoesNotAllocate()
{
    TSceneSettings settings = FireworksSettings();
    settings.SparkCount = SparkCapacity;
    // A source that keeps no record of its draws, which would allocate.
    std::mt19937_64 generator(31u);
    // Keeps the upper 53 bits of the generator and scales them by 2 to the power -53, which gives
    // values from 0 up to BelowOne without reaching 1.
    SetRandomSource([&generator] { return static_cast<double>(generator() >> 11) * 0x1p-53; });
    const auto frame = [&] {
        DrawFireworks(settings, TColourScheme::HeavySmoke, ClientWidth, ClientHeight, LargeFont,
                      SmallFont, 1.0);
    };
    // Unmeasured frames come first, so that anything set up once on first use does not count
    // against the measured one.
    for (int i = 0; i < 3; ++i)
        frame();
    // Not even the reseed from the clock that every fireworks frame makes.
    QCOMPARE(AllocationsDuring(frame), 0);
}

// The class is declared in a source file rather than a header, so the code moc generates for it is
// included below, after the class it needs to see.
QTEST_MAIN(TestFireworks)
#include "test_fireworks.moc"
