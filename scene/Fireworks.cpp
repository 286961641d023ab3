// The fireworks: point sparks that fly from the last mouse press towards random targets near it
// and change colour along the way.

#include "scene/Fireworks.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "render/FrameGroups.h"
#include "scene/ParticleView.h"
#include "scene/SceneFrame.h"
#include "math/FireUtils.h"
#include "render/GLTools.h"

TSpark Sparks[SparkCapacity];

namespace {

// Half the side of the square the client area is mapped onto, in scene units.
constexpr double SceneHalfExtent = 10.0;
constexpr double OffsetDivisor = 20.0;
constexpr std::int32_t StepSpread = 10;
constexpr std::int32_t StepLowering = 4;
constexpr std::int64_t LeastStepCount = 10;
// R(4) gives this one time in four; only then is an offset negated or the step count lowered.
constexpr std::int32_t RareDraw = 2;

struct TColourStop {
    double Threshold;
    TColour3f Colour;
};

// Each table in the order its tests run; the last test that holds gives the colour.
// One stop a line, as the tables are read:
// clang-format off
constexpr TColourStop FireEffectStops[] = {
    {1.0, {1.0f, 0.0f, 0.0f}},
    {0.75, {1.0f, 0.5f, 0.0f}},
    {0.5, {1.0f, 1.0f, 0.0f}},
    {0.25, {0.75f, 0.25f, 0.0f}},
};

constexpr TColourStop LightSmokeStops[] = {
    {1.0, {0.3f, 0.3f, 0.3f}},
    {0.9, {0.6f, 0.6f, 0.6f}},
    {0.8, {1.0f, 0.0f, 0.0f}},
    {0.6, {1.0f, 0.5f, 0.0f}},
    {0.4, {1.0f, 1.0f, 0.0f}},
    {0.2, {1.0f, 1.0f, 1.0f}},
};

constexpr TColourStop HeavySmokeStops[] = {
    {1.0, {0.1f, 0.1f, 0.1f}},
    {0.9, {0.2f, 0.2f, 0.2f}},
    {0.8, {0.3f, 0.3f, 0.3f}},
    {0.7, {0.4f, 0.4f, 0.4f}},
    {0.6, {0.5f, 0.5f, 0.5f}},
    {0.5, {0.6f, 0.6f, 0.6f}},
    {0.4, {1.0f, 0.0f, 0.0f}},
    {0.3, {1.0f, 0.5f, 0.0f}},
    {0.2, {1.0f, 1.0f, 0.0f}},
    {0.1, {1.0f, 1.0f, 1.0f}},
};

constexpr TColourStop SmokeOnlyStops[] = {
    {1.0, {0.1f, 0.1f, 0.1f}},
    {0.9, {0.2f, 0.2f, 0.2f}},
    {0.8, {0.3f, 0.3f, 0.3f}},
    {0.7, {0.4f, 0.4f, 0.4f}},
    {0.6, {0.5f, 0.5f, 0.5f}},
    {0.5, {0.6f, 0.6f, 0.6f}},
    {0.4, {0.7f, 0.7f, 0.7f}},
    {0.3, {0.8f, 0.8f, 0.8f}},
    {0.2, {0.9f, 0.9f, 0.9f}},
    {0.1, {1.0f, 1.0f, 1.0f}},
};

constexpr TColourStop BlueEffectStops[] = {
    {1.0, {0.0f, 0.1f, 0.1f}},
    {0.9, {0.0f, 0.15f, 0.2f}},
    {0.8, {0.0f, 0.2f, 0.3f}},
    {0.7, {0.0f, 0.25f, 0.4f}},
    {0.6, {0.0f, 0.3f, 0.5f}},
    {0.5, {0.0f, 0.35f, 0.6f}},
    {0.4, {0.0f, 0.4f, 0.7f}},
    {0.3, {0.0f, 0.45f, 0.8f}},
    {0.2, {0.0f, 0.5f, 0.9f}},
    {0.1, {1.0f, 1.0f, 1.0f}},
};

constexpr TColourStop WhiteColourStops[] = {
    {1.0, {1.0f, 1.0f, 1.0f}},
};
// clang-format on

std::span<const TColourStop> StopsOf(TColourScheme scheme)
{
    switch (scheme) {
    case TColourScheme::FireEffect: return FireEffectStops;
    case TColourScheme::LightSmoke: return LightSmokeStops;
    case TColourScheme::HeavySmoke: return HeavySmokeStops;
    case TColourScheme::SmokeOnly: return SmokeOnlyStops;
    case TColourScheme::BlueEffect: return BlueEffectStops;
    case TColourScheme::WhiteColour: break;
    }
    return WhiteColourStops;
}

// Pixels from the client centre to scene units. An empty client area has no scale: the point
// is taken as the centre rather than letting 0 / 0 or x / 0 into a spark.
double ToSceneUnits(float pixelsFromCentre, std::int32_t clientExtent)
{
    if (clientExtent <= 0)
        return 0.0;
    return static_cast<double>(pixelsFromCentre) * SceneHalfExtent / (clientExtent / 2.0);
}

// One offset draw: R(range) / 20, negated when the following R(4) gives the rare value.
double RandomOffset(std::int32_t flightRange)
{
    double offset = RandomInt(flightRange) / OffsetDivisor;
    if (RandomInt(4) == RareDraw)
        offset = -offset;
    return offset;
}

// An empty client area shows nothing and has no scale to launch by: the sparks wait, as they do
// while another example is shown.
bool SparksCanFly(std::int32_t cw, std::int32_t ch) { return cw > 0 && ch > 0; }

void PlotSpark(const TSpark& spark, TColourScheme scheme, std::optional<float> devicePointSize)
{
    const TColour3f colour = SparkColour(scheme, static_cast<double>(spark.Step) / spark.StepCount);
    glColor3f(colour.r, colour.g, colour.b);

    if (devicePointSize)
        glPointSize(*devicePointSize);
    const TSparkPoint point = SparkPosition(spark);
    glBegin(GL_POINTS);
    glVertex3f(point.x, point.y, 0.0f);
    glEnd();
}

void DrawSpark(TSpark& spark, TColourScheme scheme, std::optional<float> devicePointSize)
{
    PlotSpark(spark, scheme, devicePointSize);
    AdvanceSpark(spark);
}

}  // namespace

TSparkPoint SparkPosition(const TSpark& spark)
{
    const double step = spark.Step;
    const double stepCount = spark.StepCount;
    const double startX = spark.StartX;
    const double startY = spark.StartY;
    return {static_cast<float>(-(startX + (spark.TargetX - startX) / stepCount * step)),
            static_cast<float>(startY + step * (spark.TargetY - startY) / stepCount)};
}

void AdvanceSpark(TSpark& spark)
{
    spark.Step = spark.Step + 1.0f;
    if (spark.Step == spark.StepCount)
        spark.Alive = false;
}

TLaunchOrigin LaunchOrigin(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch)
{
    return {static_cast<float>(cw / 2.0 - settings.LaunchPoint.X),
            static_cast<float>(ch / 2.0 - settings.LaunchPoint.Y)};
}

TSparkReach SparkReach(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch)
{
    const TLaunchOrigin origin = LaunchOrigin(settings, cw, ch);
    // The drawing mirrors x, so the launch is drawn at -startX.
    const auto x = static_cast<float>(-ToSceneUnits(origin.A, cw));
    const auto y = static_cast<float>(ToSceneUnits(origin.B, ch));
    // The widest offset a draw gives, either way: R(range) is at most range - 1.
    const auto reach = static_cast<float>(std::max(settings.FlightRange - 1, 0) / OffsetDivisor);
    return {x - reach, y - reach, x + reach, y + reach};
}

std::int32_t SparksInPlay(const TSceneSettings& settings)
{
    return std::clamp(settings.SparkCount, 0, SparkCapacity);
}

void LaunchDeadSparks(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch)
{
    const TLaunchOrigin origin = LaunchOrigin(settings, cw, ch);
    const std::int32_t count = SparksInPlay(settings);
    for (std::int32_t k = 0; k < count; ++k) {
        if (!Sparks[k].Alive)
            LaunchSpark(Sparks[k], origin.A, origin.B, cw, ch, settings.FlightRange,
                        settings.FlightSpeed);
    }
}

void StepFireworks(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch)
{
    if (!SparksCanFly(cw, ch))
        return;
    LaunchDeadSparks(settings, cw, ch);
    const std::int32_t count = SparksInPlay(settings);
    for (std::int32_t k = 0; k < count; ++k)
        AdvanceSpark(Sparks[k]);
}

std::int32_t RandomInt(std::int32_t n)
{
    const double u = UniformRandom();
    // A range of no values, or a negative one, yields no offset; the draw is still taken so
    // that the sequence of later draws does not depend on it.
    if (n <= 0)
        return 0;
    // u * n can round up to n itself when u lies within one rounding step below 1.
    const auto drawn = static_cast<std::int32_t>(std::floor(u * static_cast<double>(n)));
    return std::min(drawn, n - 1);
}

TColour3f SparkColour(TColourScheme scheme, double q)
{
    const std::span<const TColourStop> stops = StopsOf(scheme);
    // A drawn spark always has q < 1, so the first test holds; a ratio beyond the table (or
    // none at all) keeps the colour of its widest test.
    TColour3f colour = stops.front().Colour;
    for (const TColourStop& stop : stops) {
        if (q <= stop.Threshold)
            colour = stop.Colour;
    }
    return colour;
}

std::vector<TColourStretch> ColourStretches(TColourScheme scheme)
{
    std::vector<double> bounds{0.0};
    for (const TColourStop& stop : StopsOf(scheme)) {
        if (stop.Threshold > 0.0 && stop.Threshold <= 1.0)
            bounds.push_back(stop.Threshold);
    }
    if (bounds.back() < 1.0)
        bounds.push_back(1.0);
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::vector<TColourStretch> stretches;
    // Each stretch's colour asked of SparkColour itself, inside the stretch: the tests' order
    // decides it, not the tables' layout.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        stretches.push_back(
            {bounds[i], bounds[i + 1], SparkColour(scheme, (bounds[i] + bounds[i + 1]) / 2.0)});
    return stretches;
}

void LaunchSpark(TSpark& spark, float a, float b, std::int32_t cw, std::int32_t ch,
                 std::int32_t flightRange, std::int32_t flightSpeed)
{
    spark.Alive = true;
    const double startX = ToSceneUnits(a, cw);
    const double startY = ToSceneUnits(b, ch);
    spark.StartX = static_cast<float>(startX);
    spark.StartY = static_cast<float>(startY);

    const double offsetX = RandomOffset(flightRange);
    spark.TargetX = static_cast<float>(startX + offsetX);
    const double offsetY = RandomOffset(flightRange);
    spark.TargetY = static_cast<float>(startY + offsetY);

    std::int32_t stepOffset = RandomInt(StepSpread);
    if (RandomInt(4) == RareDraw)
        stepOffset -= StepLowering;
    // 64-bit: a flight speed near the integer limit must not overflow.
    const std::int64_t stepCount = std::max(static_cast<std::int64_t>(flightSpeed) + stepOffset,
                                            LeastStepCount);
    spark.StepCount = static_cast<float>(stepCount);
    spark.Step = 1.0f;
}

std::optional<float> SparkPointSize(const TSceneSettings& settings)
{
    // OpenGL would reject a size below 1 and keep the one in force; not asking spares the
    // error flag and leaves the same size.
    if (settings.SparkSize <= 0)
        return std::nullopt;
    return static_cast<float>(settings.SparkSize);
}

std::optional<TSpark> SparkAsLastDrawn(const TSpark& spark)
{
    // A launch sets step 1 and the drawing frame advances it at once, so a drawn spark is at
    // step 2 or beyond; one that died after its last draw keeps its last step.
    if (!(spark.Step >= 2.0f))
        return std::nullopt;
    TSpark drawn = spark;
    drawn.Step = spark.Step - 1.0f;
    return drawn;
}

void DrawFireworks(const TSceneSettings& settings, TColourScheme scheme, std::int32_t cw,
                   std::int32_t ch, GLuint largeFont, GLuint smallFont, double pixelRatio,
                   TFrameMotion motion)
{
    BeginOwnFrame(TExample::Fireworks, largeFont);
    FUNK_FRAME_STAGE(Example);
    PrintExampleCaption(TExample::Fireworks, smallFont);

    std::optional<float> devicePointSize = SparkPointSize(settings);
    if (devicePointSize) {
        devicePointSize = ToDevicePixels(*devicePointSize, pixelRatio);
        glPointSize(*devicePointSize);
    }
    CaptureParticleView();

    if (motion == TFrameMotion::Redraw) {
        if (!SparksCanFly(cw, ch))
            return;
        const std::int32_t count = SparksInPlay(settings);
        for (std::int32_t k = 0; k < count; ++k) {
            FUNK_FRAME_PARTICLE(k);
            if (const auto drawn = SparkAsLastDrawn(Sparks[k]))
                PlotSpark(*drawn, scheme, devicePointSize);
        }
        return;
    }

    SeedRandom();
    if (!SparksCanFly(cw, ch))
        return;

    LaunchDeadSparks(settings, cw, ch);
    // Each spark advances right after it is drawn, in the same pass.
    const std::int32_t count = SparksInPlay(settings);
    for (std::int32_t k = 0; k < count; ++k) {
        FUNK_FRAME_PARTICLE(k);
        DrawSpark(Sparks[k], scheme, devicePointSize);
    }
}
