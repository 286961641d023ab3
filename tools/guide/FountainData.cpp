// The fountain's particles followed through their first life with the program's own seeding
// and step, in the order a frame steps them.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "scene/Fountain.h"
#include "tools/guide/GuideOutput.h"

namespace {

// Fixes the particles' births and rebirths, so that the same program gives the same tables.
constexpr unsigned long long Seed = 1;
// The first particles by index have their paths written. The number must not exceed
// FountainParticleCount, as it is used to index FountainPositions.
constexpr int PathCount = 40;
// Far more steps than any first life takes; running out of them is an error, not a cut-off.
constexpr int StepLimit = 10000;

// One particle's record, kept up to its first rebirth; Ended then freezes the other two values
// while the particle itself goes on being stepped.
struct TLife {
    int Steps = 0;      // frames until the step that gives it its second birth
    double Peak = 0.0;  // the highest y it reached
    bool Ended = false;
};

// Takes its own copy, so sorting leaves the caller's order alone. An odd count gives the middle
// value, an even one the mean of the middle two: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5. It needs at
// least one value.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The scale for two values, with every other setting at its default.
TFountainScale ScaleAt(std::int32_t value1, std::int32_t value2)
{
    TSceneSettings settings;
    settings.Value1 = value1;
    settings.Value2 = value2;
    return FountainScale(settings);
}

// The scale the drawing applies: each value alone at the guide's pictures' values, and the
// formula read off FountainScale itself, checked to be one straight line for each axis that
// only its own value moves.
std::string ScaleText()
{
    constexpr std::int32_t Probe = 10;
    const TFountainScale base = ScaleAt(0, 0);
    // The slope from two points: a scale of 1.0 at 0 and 1.5 at 10 would give 0.05 for each unit
    // of the value.
    const double perValue1 = (ScaleAt(Probe, 0).X - static_cast<double>(base.X)) / Probe;
    const double perValue2 = (ScaleAt(0, Probe).Y - static_cast<double>(base.Y)) / Probe;
    // Leaves room for rounding in the scale's members. An error in the slope measured at 10 is
    // three times as large at 30.
    constexpr double Tolerance = 1e-5;
    TMarkdownTable table(
        {"Value1 or Value2", "scale across (x), from Value1", "scale up (y), from Value2"});
    for (const std::int32_t value : {-15, 0, 30}) {
        const TFountainScale across = ScaleAt(value, 0);
        const TFountainScale up = ScaleAt(0, value);
        // Tries all nine pairs of the three values and compares exactly: the other value may not
        // move this axis even by a rounding step.
        for (const std::int32_t other : {-15, 0, 30}) {
            if (ScaleAt(value, other).X != across.X || ScaleAt(other, value).Y != up.Y)
                throw std::runtime_error(
                    "the fountain's scale across depends on Value2, or up on Value1");
        }
        // The values -15 and 30 lie outside the probed stretch from 0 to 10, so a bend or a limit
        // there shows up here.
        if (std::abs(across.X - (base.X + perValue1 * value)) > Tolerance ||
            std::abs(up.Y - (base.Y + perValue2 * value)) > Tolerance)
            throw std::runtime_error(
                "the fountain's scale is no longer a straight line in its value");
        table.Row({std::to_string(value), Fixed(across.X, 2), Fixed(up.Y, 2)});
    }
    return table.Text() + "\nScale across: x = " + Fixed(base.X, 1) + " + " + Fixed(perValue1, 2) +
           " · Value1; scale up: y = " + Fixed(base.Y, 1) + " + " + Fixed(perValue2, 2) +
           " · Value2 (`FountainScale`).\n";
}

}  // namespace

// Seeds the fountain, steps it until each particle has been reborn once, then writes paths, lives,
// summary and scale. The stepping works on the program's own arrays, so whatever describes the
// births has to be copied before it starts.
void WriteFountainData(const std::filesystem::path& folder)
{
    // Has to come before SeedFountain, so that the births too are made from the fixed seed.
    const TSeededSource random(Seed);
    SeedFountain();
    // A copy, since the array changes with the first step. Particle 0's place stands for all
    // particles: the rebirth test below compares each of them with it.
    const TVector4 birthSpot = FountainPositions[0];

    // Copied now because steps change the velocities and a rebirth replaces them.
    std::vector<TVector4> birthVelocities(FountainVelocities,
                                          FountainVelocities + FountainParticleCount);
    std::vector<TLife> lives(FountainParticleCount);
    // The peak starts at the height of birth, so a particle that only falls keeps that height.
    for (std::int32_t i = 0; i < FountainParticleCount; ++i)
        lives[i].Peak = FountainPositions[i].y;

    TTsvFile paths({"particle", "step", "x", "y", "z", "sideways"});
    // The last column is the distance from the vertical axis x = z = 0; x = 3 and z = 4 give 5.
    const auto recordPath = [&](std::int32_t i, int step) {
        const TVector4& p = FountainPositions[i];
        paths.Row({std::to_string(i), std::to_string(step), Fixed(p.x, 5), Fixed(p.y, 5),
                   Fixed(p.z, 5), Fixed(std::hypot(p.x, p.z), 5)});
    };
    // Step 0 is the birth itself, recorded before anything moves.
    for (std::int32_t i = 0; i < PathCount; ++i)
        recordPath(i, 0);

    // The pull measured, not quoted: the change of particle 0's upward speed in one step.
    double measuredPull = 0.0;
    int ended = 0;
    // Goes round by whole frames, with all particles stepped in each, until the last one has ended
    // its first life.
    for (int step = 1; ended < FountainParticleCount; ++step) {
        if (step > StepLimit)
            throw std::runtime_error("a fountain particle did not come down within the step limit");
        for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
            // Read before the step, which overwrites it.
            const float upwardBefore = FountainVelocities[i].y;
            StepFountainParticle(i);
            TLife& life = lives[i];
            // Comes after the step on purpose: particles in a later life still move as they do in
            // a frame, but are no longer measured.
            if (life.Ended)
                continue;
            const TVector4& p = FountainPositions[i];
            // A rebirth puts it back on the spot exactly, with a fresh velocity.
            const bool reborn = p.x == birthSpot.x && p.y == birthSpot.y && p.z == birthSpot.z;
            // The step of rebirth counts towards the life's length, yet adds neither a path row
            // nor a peak, because the position is already that of the next life.
            if (reborn) {
                life.Steps = step;
                life.Ended = true;
                ++ended;
                continue;
            }
            // Old speed minus new, so a pull downwards comes out positive. Particle 0 must outlast
            // its first step, or the value stays 0.
            if (i == 0 && step == 1)
                measuredPull = static_cast<double>(upwardBefore) - FountainVelocities[i].y;
            life.Peak = std::max(life.Peak, static_cast<double>(p.y));
            if (i < PathCount)
                recordPath(i, step);
        }
    }
    paths.Save(folder / "fountain-paths.tsv");

    TTsvFile lifeTable({"particle", "steps", "peak_y"});
    std::vector<double> steps, peaks;
    for (std::int32_t i = 0; i < FountainParticleCount; ++i) {
        lifeTable.Row({std::to_string(i), std::to_string(lives[i].Steps), Fixed(lives[i].Peak, 5)});
        steps.push_back(lives[i].Steps);
        peaks.push_back(lives[i].Peak);
    }
    lifeTable.Save(folder / "fountain-lives.tsv");

    // Gives the three cells in the order of the table's columns: least, median, most. The values
    // must not be empty.
    const auto range = [](const std::vector<double>& values, int decimals) {
        const auto [least, most] = std::minmax_element(values.begin(), values.end());
        return std::vector<std::string>{Fixed(*least, decimals), Fixed(Median(values), decimals),
                                        Fixed(*most, decimals)};
    };
    // Two entries for each particle, x and z, with their signs kept, so the least is the strongest
    // speed in the negative direction and not the slowest one.
    std::vector<double> sideways, upward;
    for (const TVector4& v : birthVelocities) {
        sideways.push_back(v.x);
        sideways.push_back(v.z);
        upward.push_back(v.y);
    }

    // A named string because the table takes its column titles as C strings; the table makes its
    // own copies while it is built.
    const std::string heading = "measured over the " + std::to_string(FountainParticleCount) +
                                " particles' first lives";
    TMarkdownTable facts({heading.c_str(), "least", "median", "most"});
    const auto row = [&](const char* what, const std::vector<std::string>& cells) {
        facts.Row({what, cells[0], cells[1], cells[2]});
    };
    row("steps (frames) from birth to rebirth", range(steps, 0));
    row("highest y reached (model units)", range(peaks, 3));
    row("upward speed at birth (units a step)", range(upward, 4));
    row("sideways speed at birth, x and z (units a step)", range(sideways, 4));
    std::string text = facts.Text();
    text += "\nBirth spot: y = " + Fixed(birthSpot.y, 2) +
            " (x = z = 0). Pull: the upward speed drops by " + Fixed(measuredPull, 4) +
            " units every step. Heights are y in the fountain's own model units, as "
            "`FountainPositions` holds them (the birth spot at " +
            Fixed(birthSpot.y, 2) + "), before `DrawFountain` moves the fountain by " +
            Fixed(FountainOffsetY, 2) + " in y (`FountainOffsetY`) and scales it.\n";
    SaveText(folder / "fountain-facts.md", text);

    SaveText(folder / "fountain-scale.md", ScaleText());
}
