// The sparks' flights with the program's own launch, advance, position and colour functions.

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/ColourSchemes.h"
#include "scene/Fireworks.h"
#include "tools/guide/GuideOutput.h"

namespace {

constexpr unsigned long long Seed = 1;
// The panel's starting values and the picture tool's default scene.
constexpr std::int32_t StartFlightRange = 40;
constexpr std::int32_t StartFlightSpeed = 15;
constexpr std::int32_t SceneWidth = 960;
constexpr std::int32_t SceneHeight = 540;
constexpr int FlightCount = 30;
constexpr int SurveyLaunches = 10000;
constexpr int ColourSamples = 200;

// The enumerator's name, for the page that links the table to the code.
const char* EnumeratorName(TColourScheme scheme)
{
    switch (scheme) {
    case TColourScheme::FireEffect: return "FireEffect";
    case TColourScheme::LightSmoke: return "LightSmoke";
    case TColourScheme::HeavySmoke: return "HeavySmoke";
    case TColourScheme::SmokeOnly: return "SmokeOnly";
    case TColourScheme::BlueEffect: return "BlueEffect";
    case TColourScheme::WhiteColour: return "WhiteColour";
    }
    return "?";
}

// One spark launched from the scene's centre and advanced until it dies, as a frame does it:
// drawn at its step, then moved on.
template <typename EachStep>
void Fly(TSpark& spark, std::int32_t flightRange, std::int32_t flightSpeed, EachStep eachStep)
{
    LaunchSpark(spark, 0.0f, 0.0f, SceneWidth, SceneHeight, flightRange, flightSpeed);
    while (spark.Alive) {
        eachStep(spark);
        AdvanceSpark(spark);
    }
}

struct TSurvey {
    double FewestSteps = 0.0;
    double MostSteps = 0.0;
    double MeanSteps = 0.0;
    double FarthestTarget = 0.0;
    double MeanSpeed = 0.0;  // scene units a frame
    double NegativeX = 0.0;  // share of launches whose target lies the rarer way, in x and y
    double NegativeY = 0.0;
};

TSurvey Survey(std::int32_t flightRange, std::int32_t flightSpeed)
{
    std::vector<double> steps;
    double farthest = 0.0, speeds = 0.0;
    int negativeX = 0, negativeY = 0;
    for (int k = 0; k < SurveyLaunches; ++k) {
        TSpark spark{};
        LaunchSpark(spark, 0.0f, 0.0f, SceneWidth, SceneHeight, flightRange, flightSpeed);
        const double distance = std::hypot(spark.TargetX - spark.StartX,
                                           spark.TargetY - spark.StartY);
        steps.push_back(spark.StepCount);
        farthest = std::max(farthest, distance);
        speeds += distance / spark.StepCount;
        negativeX += spark.TargetX < spark.StartX ? 1 : 0;
        negativeY += spark.TargetY < spark.StartY ? 1 : 0;
    }
    const auto [fewest, most] = std::minmax_element(steps.begin(), steps.end());
    double sum = 0.0;
    for (double s : steps)
        sum += s;
    return {*fewest,
            *most,
            sum / SurveyLaunches,
            farthest,
            speeds / SurveyLaunches,
            static_cast<double>(negativeX) / SurveyLaunches,
            static_cast<double>(negativeY) / SurveyLaunches};
}

}  // namespace

void WriteFireworksData(const std::filesystem::path& folder)
{
    const TSeededSource random(Seed);

    TTsvFile colours({"scheme", "q", "r", "g", "b"});
    for (const TColourSchemeChoice& choice : ColourSchemeChoices) {
        for (int k = 0; k <= ColourSamples; ++k) {
            const double q = static_cast<double>(k) / ColourSamples;
            const TColour3f c = SparkColour(choice.Scheme, q);
            colours.Row(
                {choice.OptionName, Fixed(q, 4), Fixed(c.r, 3), Fixed(c.g, 3), Fixed(c.b, 3)});
        }
    }
    colours.Save(folder / "fireworks-colours.tsv");

    TMarkdownTable names({"scheme (`TColourScheme`)", "panel caption", "`--colours`"});
    for (const TColourSchemeChoice& choice : ColourSchemeChoices)
        names.Row({std::string("`") + EnumeratorName(choice.Scheme) + "`", choice.Caption,
                   std::string("`") + choice.OptionName + "`"});
    SaveText(folder / "fireworks-schemes.md", names.Text());

    TTsvFile flights({"spark", "step", "step_count", "x", "y", "q"});
    for (int k = 0; k < FlightCount; ++k) {
        TSpark spark{};
        Fly(spark, StartFlightRange, StartFlightSpeed, [&](const TSpark& s) {
            const TSparkPoint point = SparkPosition(s);
            flights.Row({std::to_string(k), Fixed(s.Step, 0), Fixed(s.StepCount, 0),
                         Fixed(point.x, 4), Fixed(point.y, 4),
                         Fixed(static_cast<double>(s.Step) / s.StepCount, 4)});
        });
    }
    flights.Save(folder / "fireworks-flights.tsv");

    TMarkdownTable facts({"Flugbereich", "Fluggeschwindigkeit", "fewest steps", "mean steps",
                          "most steps", "farthest target (scene units)",
                          "mean speed (units a frame)"});
    const std::int32_t settings[][2] = {{StartFlightRange, 0},
                                        {StartFlightRange, StartFlightSpeed},
                                        {StartFlightRange, 40},
                                        {10, StartFlightSpeed},
                                        {150, StartFlightSpeed}};
    TSurvey atStart;
    for (const auto& setting : settings) {
        const TSurvey survey = Survey(setting[0], setting[1]);
        if (setting[0] == StartFlightRange && setting[1] == StartFlightSpeed)
            atStart = survey;
        facts.Row({std::to_string(setting[0]), std::to_string(setting[1]),
                   Fixed(survey.FewestSteps, 0), Fixed(survey.MeanSteps, 2),
                   Fixed(survey.MostSteps, 0), Fixed(survey.FarthestTarget, 3),
                   Fixed(survey.MeanSpeed, 4)});
    }
    std::string text = facts.Text();
    text += "\nEach row: " + std::to_string(SurveyLaunches) +
            " launches from the scene's centre. At most " + std::to_string(SparkCapacity) +
            " sparks (`SparkCapacity`) fly at once. At the starting values, " +
            Fixed(100.0 * atStart.NegativeX, 1) +
            " % of the targets lie to the right of the start and " +
            Fixed(100.0 * atStart.NegativeY, 1) + " % below it.\n";
    SaveText(folder / "fireworks-facts.md", text);
}
