// The sparks' flights with the program's own launch, advance, position and colour functions.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "scene/ColourSchemes.h"
#include "scene/Fireworks.h"
#include "scene/SceneControls.h"
#include "tools/guide/GuideOutput.h"

namespace {

// Runs the fireworks' launch, flight and colour functions without a window and writes what they
// give as tables and sentences for the guide. The colour schemes come first, sampled over a flight
// and boiled down to their thresholds. Then single sparks are flown step by step, and Survey
// launches many sparks at a few settings; its result at the starting values also feeds DrawsText.
// The launches draw from one seeded source held for the whole of WriteFireworksData, so their
// order is part of the result: an added or moved launch changes the numbers of whatever is made
// after it.
constexpr unsigned long long Seed = 1;
// The picture tool's default scene.
constexpr std::int32_t SceneWidth = 960;
constexpr std::int32_t SceneHeight = 540;
constexpr int FlightCount = 30;
// Enough launches to steady the measured shares: a share near one tenth has a standard error of
// sqrt(0.1 * 0.9 / 10000) = 0.003, or 0.3 percentage points, well inside the 0.02 that DrawsText
// allows.
constexpr int SurveyLaunches = 10000;
constexpr int ColourSamples = 200;

// The enumerator's name, for the page that links the table to the code.
const char* EnumeratorName(TColourScheme scheme)
{
    // There is no default, so a compiler that warns of unhandled enumerators can point here when a
    // scheme is added. Until it is named, such a scheme appears as "?" in the page and the run
    // goes on.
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
        // The callback comes before the advance, so it sees the spark as launched and then each
        // later step at which it is still alive. The state in which AdvanceSpark ends the flight
        // is not passed on.
        eachStep(spark);
        AdvanceSpark(spark);
    }
}

// What one setting's launches gave. Survey fills this by position, so a field added or moved here
// must be added or moved in its return list too.
struct TSurvey {
    double FewestSteps = 0.0;
    double MostSteps = 0.0;
    double MeanSteps = 0.0;
    double FarthestTarget = 0.0;
    double MeanSpeed = 0.0;  // scene units a frame
    double NegativeX = 0.0;  // share of launches whose target lies the rarer way, in x and y
    double NegativeY = 0.0;
    double LargestOffset = 0.0;  // the largest offset drawn, in x or y, in scene units
};

// Only launches are made, no flight is advanced: target and step count are already fixed in the
// spark when LaunchSpark returns. Each call takes its draws from the running source, so two calls
// with equal arguments give slightly different numbers.
TSurvey Survey(std::int32_t flightRange, std::int32_t flightSpeed)
{
    std::vector<double> steps;
    double farthest = 0.0, speeds = 0.0;
    int negativeX = 0, negativeY = 0;
    double largestOffset = 0.0;
    for (int k = 0; k < SurveyLaunches; ++k) {
        TSpark spark{};
        LaunchSpark(spark, 0.0f, 0.0f, SceneWidth, SceneHeight, flightRange, flightSpeed);
        const double distance = std::hypot(spark.TargetX - spark.StartX,
                                           spark.TargetY - spark.StartY);
        steps.push_back(spark.StepCount);
        farthest = std::max(farthest, distance);
        // The mean is taken over each spark's own speed, not as mean distance over mean steps. Two
        // targets at distance 1, reached in 10 and 40 steps, give (0.1 + 0.025) / 2 = 0.0625,
        // where 1 / 25 would give 0.04.
        speeds += distance / spark.StepCount;
        negativeX += spark.TargetX < spark.StartX ? 1 : 0;
        negativeY += spark.TargetY < spark.StartY ? 1 : 0;
        // Kept for each axis alone, unlike the distance above: offsets of 0.3 and 0.4 make this
        // 0.4 but the distance 0.5.
        largestOffset = std::max({largestOffset,
                                  static_cast<double>(std::abs(spark.TargetX - spark.StartX)),
                                  static_cast<double>(std::abs(spark.TargetY - spark.StartY))});
    }
    // Both iterators are read below, which needs at least one launch; SurveyLaunches must stay
    // above 0.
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
            static_cast<double>(negativeY) / SurveyLaunches,
            largestOffset};
}

// Exact on purpose: the smallest difference counts as another colour. A scheme that faded
// gradually would therefore not yield a list of stops but end in StopsTable's exception.
bool SameColour(const TColour3f& a, const TColour3f& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string Rgb(const TColour3f& c)
{
    return "(" + Fixed(c.r, 2) + ", " + Fixed(c.g, 2) + ", " + Fixed(c.b, 2) + ")";
}

// Each scheme's tests as SparkColour's table holds them, read off SparkColour: the colour
// changes only at hundredths of the flight, and exactly there. Listed widest first, the order
// in which the last test that holds is the narrowest.
std::string StopsTable()
{
    constexpr int Grid = 100;
    TMarkdownTable table(
        {"picture tool", "the tests in the order they run: q <= threshold: r, g, b"});
    for (const TColourSchemeChoice& choice : ColourSchemeChoices) {
        const auto colourAt = [&](double q) { return SparkColour(choice.Scheme, q); };
        std::vector<std::string> tests;
        // Going down from 1 lists the widest test first. With one colour up to 0.30 and another
        // above it, only k = 100 and k = 30 are kept, giving "q <= 1.00" and then "q <= 0.30". The
        // check for k == Grid comes first so that no colour beyond the end of the flight is asked
        // for.
        for (int k = Grid; k >= 0; --k) {
            const double threshold = static_cast<double>(k) / Grid;
            const TColour3f colour = colourAt(threshold);
            // A test ends here when the colour just above it is another.
            const bool edge = k == Grid || !SameColour(colour, colourAt((k + 1.0) / Grid));
            if (!edge)
                continue;
            // The next representable number above the threshold must already have the next
            // hundredth's colour. If a colour changed at 0.305, 0.30 and 0.31 would differ, but
            // just above 0.30 the old colour would still hold, and the run stops rather than print
            // a rounded threshold.
            if (k < Grid &&
                !SameColour(colourAt(std::nextafter(threshold, 2.0)), colourAt((k + 1.0) / Grid)))
                throw std::runtime_error("a colour threshold lies between hundredths of a flight");
            tests.push_back("q <= " + Fixed(threshold, 2) + ": " + Rgb(colour));
        }
        std::string cell;
        for (const std::string& test : tests)
            cell += (cell.empty() ? "" : " · ") + test;
        table.Row({std::string("`--colours ") + choice.OptionName + "`", cell});
    }
    return table.Text();
}

// How often the rare draw comes, and what the step count's draws add, measured: a flight as
// slow as HighSpeed shows the added steps unclipped, a speed of 0 the least count.
std::string DrawsText(const TSurvey& atStart)
{
    constexpr std::int32_t HighSpeed = 1000;
    const double rareShare = (atStart.NegativeX + atStart.NegativeY) / 2.0;
    // The share is turned into whole odds and back to see whether it fits. A share of 0.099 gives
    // 10.1, so 10, and 0.1 is close enough; a share of 0.4 gives 2.5, rounded to 3, and 0.333 is
    // too far off, so the sentence is not written.
    const int odds = static_cast<int>(std::lround(1.0 / rareShare));
    if (std::abs(rareShare - 1.0 / odds) > 0.02)
        throw std::runtime_error("the offsets' negation is no longer one time in a whole number");
    // HighSpeed is subtracted again in the text, which leaves only the random part: a fewest count
    // of 1002 would be printed as 2.
    const TSurvey slow = Survey(StartFlightRange, HighSpeed);
    const TSurvey still = Survey(StartFlightRange, 0);
    const std::string oneIn = "one time in " + std::to_string(odds);
    return "How often: the rare value comes " + oneIn +
           " (measured: " + Fixed(100.0 * atStart.NegativeX, 1) +
           " % of the targets lie the rarer way in x and " + Fixed(100.0 * atStart.NegativeY, 1) +
           " % in y, in the table below; slightly more offsets than that are negated, since a "
           "negated offset of 0 leaves its target on the start). A flight takes "
           "*Fluggeschwindigkeit* " +
           "steps plus a random few, from " + Fixed(slow.FewestSteps - HighSpeed, 0) + " to " +
           Fixed(slow.MostSteps - HighSpeed, 0) +
           ": the few are lowered when the same rare value comes (" + oneIn +
           "), and a flight never has fewer than " + Fixed(still.FewestSteps, 0) + " steps.\n";
}

// Where the sparks start before any press, in the picture tool's default scene.
std::string LaunchText()
{
    TSceneSettings settings;
    settings.LaunchPoint = StartLaunchPoint;
    const TLaunchOrigin origin = LaunchOrigin(settings, SceneWidth, SceneHeight);
    TSpark spark{};
    LaunchSpark(spark, origin.A, origin.B, SceneWidth, SceneHeight, StartFlightRange,
                StartFlightSpeed);
    // SparkPosition depends on the step, so it is set to 0 to read the start itself, whatever step
    // the launch left. The position function is used instead of StartX because the spark keeps x
    // mirrored.
    spark.Step = 0.0f;
    const TSparkPoint start = SparkPosition(spark);
    return "Before the first press the sparks start from `StartLaunchPoint`: pixel (" +
           std::to_string(StartLaunchPoint.X) + ", " + std::to_string(StartLaunchPoint.Y) +
           ") of the scene, in logical pixels from its top left. In a scene of " +
           std::to_string(SceneWidth) + " × " + std::to_string(SceneHeight) + " pixels that is (" +
           Fixed(start.x, 2) + ", " + Fixed(start.y, 2) +
           ") in scene units: " + (start.x >= 0.0f ? "right of" : "left of") + " the centre and " +
           (start.y >= 0.0f ? "above" : "below") + " it.\n";
}

}  // namespace

void WriteFireworksData(const std::filesystem::path& folder)
{
    // Never used by name, but it must live until LaunchText has returned, since the launches draw
    // from it.
    const TSeededSource random(Seed);

    TTsvFile colours({"scheme", "q", "r", "g", "b"});
    for (const TColourSchemeChoice& choice : ColourSchemeChoices) {
        // Both ends are included, so each scheme gets 201 rows, 0.005 of a flight apart.
        for (int k = 0; k <= ColourSamples; ++k) {
            const double q = static_cast<double>(k) / ColourSamples;
            const TColour3f c = SparkColour(choice.Scheme, q);
            colours.Row(
                {choice.OptionName, Fixed(q, 4), Fixed(c.r, 3), Fixed(c.g, 3), Fixed(c.b, 3)});
        }
    }
    colours.Save(folder / "fireworks-colours.tsv");

    TMarkdownTable names({"button, from the top", "panel caption", "scheme (`TColourScheme`)",
                          "its value in the enumeration", "picture tool"});
    int button = 0;
    for (const TColourSchemeChoice& choice : ColourSchemeChoices)
        names.Row({std::to_string(button++), choice.Caption,
                   std::string("`") + EnumeratorName(choice.Scheme) + "`",
                   std::to_string(static_cast<int>(choice.Scheme)),
                   std::string("`--colours ") + choice.OptionName + "`"});
    std::string differing;
    const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    // A choice added to ColourSchemeChoices stops the build here until it has an ordinal; without
    // this the loop below would index past the end of the list.
    static_assert(std::size(ordinals) ==
                  std::tuple_size_v<std::remove_cvref_t<decltype(ColourSchemeChoices)>>);
    button = 0;
    for (const TColourSchemeChoice& choice : ColourSchemeChoices) {
        const int value = static_cast<int>(choice.Scheme);
        // The button's number is its place in ColourSchemeChoices, the value its place in the
        // enumeration; a scheme is listed only when the two differ, as button 2 with value 3 would
        // be.
        if (value != button)
            differing += std::string(differing.empty() ? "" : "; ") + "the " + ordinals[button] +
                         ", *" + choice.Caption + "*, is button " + std::to_string(button) +
                         " and has the scheme `" + EnumeratorName(choice.Scheme) + "`, value " +
                         std::to_string(value);
        ++button;
    }
    SaveText(folder / "fireworks-schemes.md",
             names.Text() + "\nButtons whose number is not their scheme's value: " +
                 (differing.empty() ? std::string("none") : differing) + ".\n");
    SaveText(folder / "fireworks-stops.md", StopsTable());

    TTsvFile flights({"spark", "step", "step_count", "x", "y", "q"});
    // The sparks fly one after another, each to its end before the next is launched, so the draws
    // are not interleaved as they would be with many sparks in the air.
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
    // The row with both starting values has to stay: atStart is taken from it, and without it the
    // shares would be 0 and DrawsText would have nothing to invert. The order of the rows decides
    // which draws each survey gets.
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
    // A target with the smaller x is described as to the right because the spark's x is mirrored
    // against the picture; y is not, so the smaller y is below.
    text += "\nEach row: " + std::to_string(SurveyLaunches) +
            " launches from the scene's centre. At most " + std::to_string(SparkCapacity) +
            " sparks (`SparkCapacity`) fly at once. At the starting values (*Flugbereich* " +
            std::to_string(StartFlightRange) + ") each offset is at most " +
            Fixed(atStart.LargestOffset, 3) + " scene units, and " +
            Fixed(100.0 * atStart.NegativeX, 1) +
            " % of the targets lie to the right of the start and " +
            Fixed(100.0 * atStart.NegativeY, 1) + " % below it.\n";
    SaveText(folder / "fireworks-facts.md", text);
    SaveText(folder / "fireworks-draws.md", DrawsText(atStart));
    // Last: its launch takes draws from the random source the flights above are made with.
    SaveText(folder / "fireworks-launch.md", LaunchText());
}
