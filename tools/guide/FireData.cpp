// The flame followed with the program's own particle system: the warm-up, one disc's life,
// the paths of a few dozen discs, and the registry as the fire example fills it.

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scene/Fire.h"
#include "particles/FireParticles.h"
#include "tools/guide/GuideOutput.h"

namespace {

constexpr unsigned long long Seed = 1;
constexpr int PathCount = 40;
constexpr int TickLimit = 100000;
// Ticks over which the flame's lives and heights are summed up.
constexpr int SurveyTicks = 2000;

TFireParticle& Disc(TParticleSystem& system, std::size_t i)
{
    return dynamic_cast<TFireParticle&>(*system.Particles.at(i));
}

std::string Vector(const TVector4& v)
{
    return "(" + Fixed(v.x, 2) + ", " + Fixed(v.y, 2) + ", " + Fixed(v.z, 2) + ", " +
           Fixed(v.w, 2) + ")";
}

// The registry holds untyped blocks; what each key's block is follows from who reads it.
struct TKnownKey {
    const char* Name;
    const char* Type;
    const char* ReadBy;
};

constexpr TKnownKey KnownKeys[] = {
    {"Rotation", "TVector4", "`TFireParticle::Render` (turns each disc, in degrees)"},
    {"FlameRadius", "float", "`TFireParticle::Reset` (spread of the birth place, disc size)"},
    {"PLife", "float", "`TFireParticle::Reset` (life at birth)"},
    {"PLifeVar", "float", "`TFireParticle::Reset` (life varies by up to this either way)"},
    {"Origin", "TVector4", "`TFireParticle::Reset` (the flame's foot)"},
    {"MinSpeeds", "TVector4", "`TFireParticle::Reset` (least birth velocity)"},
    {"MaxSpeeds", "TVector4", "`TFireParticle::Reset` (greatest birth velocity)"},
    {"ParticleRes", "int32", "`TFireParticle::Render` (rim segments of a disc)"},
};

std::string ParameterTable(const TParticleSystem& system)
{
    TMarkdownTable table({"key", "type", "value", "read by"});
    for (const TParameterEntry& entry : system.Parameters) {
        const std::string_view name = entry.NameView();
        const auto* known = std::find_if(std::begin(KnownKeys), std::end(KnownKeys),
                                         [&](const TKnownKey& key) { return name == key.Name; });
        if (known == std::end(KnownKeys))
            throw std::runtime_error("the fire registers a key the guide does not know: " +
                                     std::string(name));
        std::string value;
        if (std::strcmp(known->Type, "TVector4") == 0)
            value = Vector(*static_cast<const TVector4*>(entry.Value));
        else if (std::strcmp(known->Type, "float") == 0)
            value = Fixed(*static_cast<const float*>(entry.Value), 2);
        else
            value = std::to_string(*static_cast<const std::int32_t*>(entry.Value));
        table.Row({"`" + std::string(name) + "`", known->Type, value, known->ReadBy});
    }
    // How long a key may be, measured: a long name filed, and what the registry kept of it.
    TParticleSystem probe;
    int kept = 0;
    const std::string longName = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    probe.SetParameter(longName, &kept);
    const std::string cut(probe.Parameters.back().NameView());
    if (probe.GetParameter(longName) != nullptr || probe.GetParameter(cut) != &kept)
        throw std::runtime_error("a long key is no longer found only under its cut name");
    return table.Text() + "\nA key is kept to its first " + std::to_string(cut.size()) +
           " characters: `SetParameter` files a longer name cut to that length, and "
           "`GetParameter` finds it only under the cut name.\n";
}

// The warm-up, update by update: how many discs are still in the life they were given before
// any parameter existed, and how high the discs are on average.
void WriteWarmUp(TParticleSystem& system, const std::filesystem::path& folder)
{
    const float flameRadius = *static_cast<const float*>(system.GetParameter("FlameRadius"));
    TTsvFile table({"update", "time", "first_life", "mean_height"});
    int lastFirstLife = -1;
    for (int update = 0; update <= FireWarmUpUpdates; ++update) {
        if (update > 0)
            system.Update(FireWarmUpStep);
        int firstLife = 0;
        double heights = 0.0;
        for (std::size_t i = 0; i < system.Particles.size(); ++i) {
            const TFireParticle& disc = Disc(system, i);
            // Born before the registry was filled: the particles' own default radius.
            if (disc.FlameRadius != flameRadius)
                ++firstLife;
            heights += static_cast<double>(disc.Origin.y) + disc.Position.y;
        }
        if (firstLife > 0)
            lastFirstLife = update;
        table.Row({std::to_string(update), Fixed(update * static_cast<double>(FireWarmUpStep), 1),
                   std::to_string(firstLife),
                   Fixed(heights / static_cast<double>(system.Particles.size()), 4)});
    }
    table.Save(folder / "fire-warmup.tsv");

    TMarkdownTable facts({"the warm-up", "value"});
    facts.Row({"discs (`FireParticleCount`)", std::to_string(system.Particles.size())});
    facts.Row({"updates (`FireWarmUpUpdates`)", std::to_string(FireWarmUpUpdates)});
    facts.Row({"time step of each (`FireWarmUpStep`)", Fixed(FireWarmUpStep, 2)});
    facts.Row(
        {"flame time in all", Fixed(FireWarmUpUpdates * static_cast<double>(FireWarmUpStep), 1)});
    facts.Row({"last update with a disc still in its first, default life",
               std::to_string(lastFirstLife)});
    facts.Row({"time step of a timer tick afterwards (`FireTickStep`)", Fixed(FireTickStep, 2)});
    SaveText(folder / "fire-warmup.md", facts.Text());
}

// A disc's state at one tick, with the colours it is drawn in.
void DiscRow(TTsvFile& table, const TFireParticle& disc)
{
    const TDiscColours colours = FireDiscColours(disc.Life, disc.TotalLife);
    const TRgba& c = colours.Centre;
    const TRgba& r = colours.Rim;
    table.Row({Fixed(static_cast<double>(disc.TotalLife) - disc.Life, 3), Fixed(disc.Life, 3),
               Fixed(disc.TotalLife, 3), Fixed(disc.Size, 4), Fixed(disc.Velocity.x, 4),
               Fixed(disc.Velocity.y, 4), Fixed(disc.Velocity.z, 4),
               Fixed(static_cast<double>(disc.Origin.x) + disc.Position.x, 4),
               Fixed(static_cast<double>(disc.Origin.y) + disc.Position.y, 4),
               Fixed(static_cast<double>(disc.Origin.z) + disc.Position.z, 4), Fixed(c.r, 4),
               Fixed(c.g, 4), Fixed(c.b, 4), Fixed(c.a, 4), Fixed(r.r, 4), Fixed(r.g, 4),
               Fixed(r.b, 4), Fixed(r.a, 4)});
}

}  // namespace

void WriteFireData(const std::filesystem::path& folder)
{
    const TSeededSource random(Seed);
    // The fire example's own system: made cold, then warmed up as the program does, watched.
    const auto system = CreateColdFireSystem();
    SaveText(folder / "fire-parameters.md", ParameterTable(*system));
    WriteWarmUp(*system, folder);

    // From here on each update is a timer tick. Disc 0's life from its next birth to the one
    // after; the paths of discs 0 to PathCount - 1 over one whole life each.
    TTsvFile life({"age", "life", "total_life", "size", "vx", "vy", "vz", "x", "y", "z", "centre_r",
                   "centre_g", "centre_b", "centre_a", "rim_r", "rim_g", "rim_b", "rim_a"});
    TTsvFile paths({"particle", "age", "x", "y", "z"});
    std::vector<int> births(PathCount, 0);  // births seen since the warm-up
    std::vector<float> lastLife(system->Particles.size());
    for (std::size_t i = 0; i < lastLife.size(); ++i)
        lastLife[i] = Disc(*system, i).Life;

    std::vector<double> totalLives;
    double highest = 0.0;
    long long discSteps = 0, drawnIn = 0;
    // A disc adds light in proportion to its centre's opacity and its area.
    double lightBelow = 0.0, lightAbove = 0.0;
    const float flameRadius = *static_cast<const float*>(system->GetParameter("FlameRadius"));

    // Disc 0's first rows after its birth, for the page's table of a rebirth.
    constexpr int BirthRows = 3;
    TMarkdownTable birth(
        {"tick after the birth", "age", "life left", "radius (`Size`)", "height above the foot"});
    int birthRows = 0;

    bool pathsDone = false;
    for (int tick = 1; tick <= SurveyTicks || !pathsDone; ++tick) {
        if (tick > TickLimit)
            throw std::runtime_error(
                "a flame disc did not live one whole life within the tick limit");
        system->Update(FireTickStep);
        pathsDone = true;
        for (std::size_t i = 0; i < system->Particles.size(); ++i) {
            const TFireParticle& disc = Disc(*system, i);
            // A birth gives a new life at once: the life went up instead of down.
            const bool born = disc.Life > lastLife[i];
            lastLife[i] = disc.Life;
            if (tick <= SurveyTicks) {
                if (born)
                    totalLives.push_back(disc.TotalLife);
                const double y = static_cast<double>(disc.Origin.y) + disc.Position.y;
                highest = std::max(highest, y);
                ++discSteps;
                const double light = static_cast<double>(
                                         FireDiscColours(disc.Life, disc.TotalLife).Centre.a) *
                                     disc.Size * disc.Size;
                if (disc.Position.y > flameRadius / 3.0f) {
                    ++drawnIn;
                    lightAbove += light;
                } else {
                    lightBelow += light;
                }
            }
            if (i >= static_cast<std::size_t>(PathCount))
                continue;
            if (born)
                ++births[i];
            if (births[i] == 1) {
                paths.Row({std::to_string(i),
                           Fixed(static_cast<double>(disc.TotalLife) - disc.Life, 3),
                           Fixed(static_cast<double>(disc.Origin.x) + disc.Position.x, 4),
                           Fixed(static_cast<double>(disc.Origin.y) + disc.Position.y, 4),
                           Fixed(static_cast<double>(disc.Origin.z) + disc.Position.z, 4)});
                if (i == 0) {
                    DiscRow(life, disc);
                    if (birthRows < BirthRows) {
                        birth.Row({std::to_string(birthRows),
                                   Fixed(static_cast<double>(disc.TotalLife) - disc.Life, 3),
                                   Fixed(disc.Life, 3), Fixed(disc.Size, 4),
                                   Fixed(static_cast<double>(disc.Origin.y) + disc.Position.y, 4)});
                        ++birthRows;
                    }
                }
            }
            if (births[i] < 2)
                pathsDone = false;
        }
    }
    life.Save(folder / "fire-life.tsv");
    paths.Save(folder / "fire-paths.tsv");
    SaveText(folder / "fire-birth.md", birth.Text());

    const auto [shortest, longest] = std::minmax_element(totalLives.begin(), totalLives.end());
    const std::string heading = "measured over " + std::to_string(SurveyTicks) +
                                " ticks after the warm-up";
    TMarkdownTable facts({heading.c_str(), "value"});
    facts.Row({"births", std::to_string(totalLives.size())});
    facts.Row({"shortest life at birth (time units)", Fixed(*shortest, 3)});
    facts.Row({"longest life at birth (time units)", Fixed(*longest, 3)});
    facts.Row({"highest disc centre above the flame's foot", Fixed(highest, 3)});
    facts.Row(
        {"a third of the flame radius, where the drawing-in starts", Fixed(flameRadius / 3.0, 3)});
    facts.Row(
        {"share of disc frames drawn above it (drawn in)",
         Fixed(100.0 * static_cast<double>(drawnIn) / static_cast<double>(discSteps), 1) + " %"});
    SaveText(folder / "fire-facts.md", facts.Text());

    const double framesBelow = 100.0 - 100.0 * static_cast<double>(drawnIn) /
                                           static_cast<double>(discSteps);
    SaveText(folder / "fire-light.md",
             "Over the " + std::to_string(SurveyTicks) +
                 " ticks after the warm-up that the drawing-in's table measures, the discs below a "
                 "third of `FlameRadius` are " +
                 Fixed(framesBelow, 1) + " % of the disc frames, but give " +
                 Fixed(100.0 * lightBelow / (lightBelow + lightAbove), 1) +
                 " % of the flame's light (each disc's centre opacity times its area, summed).\n");
}
