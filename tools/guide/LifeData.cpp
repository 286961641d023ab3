// One particle of each example followed tick by tick from the program's start, as the picture
// tool and the page run the example with the same seed: the records the follow panel shows, for
// the guide's walks through one life.

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "particles/FireParticles.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/FollowParticle.h"
#include "scene/Fountain.h"
#include "scene/FrameRoad.h"
#include "scene/InputLog.h"
#include "scene/SceneControls.h"
#include "tools/guide/GuideOutput.h"

namespace {

// Replays the program's scene without drawing it and follows one fountain point, one flame disc
// and one spark through a fixed number of ticks. WalkOneLife builds a TReplayedScene, ticks it and
// collects one record a tick. Each writer then saves the whole walk as a TSV file and a few
// telling ticks, picked by ChosenSteps, as a Markdown table with a closing sentence. Every walk
// has its own scene, seeded anew, so the three do not influence each other, and the numbers depend
// on the seed, the slot and the order of draws inside the scene.
constexpr unsigned long long Seed = 1;
// The scene of the guide's pictures, in device pixels: the fireworks launch and scale their
// flights from it.
constexpr std::int32_t SceneWidth = 1280;
constexpr std::int32_t SceneHeight = 720;

// The slots and the ticks walked through; the pages' pictures and live examples name the same.
constexpr std::int32_t FountainSlot = 7;
// Must reach past the point's first rebirth, or WriteFountainWalk throws.
constexpr int FountainTicks = 32;
constexpr std::int32_t DiscSlot = 17;
// Must be at least 40 for the rows at ticks 10 to 40 to appear; a rebirth within the walk is not
// required here.
constexpr int DiscTicks = 48;
constexpr std::int32_t SparkSlot = 3;
// Must reach past the spark's first relaunch, or WriteSparkWalk throws.
constexpr int SparkTicks = 30;

// The window's scene without its drawing: StartScene's flame and fountain, made in its order
// from the seeded source, the panels at their start values, the example chosen from the menu
// before the first tick. A tick is the timer's advance, then what the example's frame moves:
// test_frame_road holds that to the drawn ticks.
class TReplayedScene : public TSceneState {
public:
    explicit TReplayedScene(TExample example)
        : Random(Seed)
    {
        // Random is already constructed when this body runs, so whatever the restart draws comes
        // from the seed. The settings are written afterwards, so they hold at the first tick
        // whatever the restart left in them.
        RestartSceneWithoutDrawing(*this);
        TSceneSettings& settings = SceneSettings;
        settings.SparkCount = StartSparkCount;
        settings.SparkSize = StartSparkSize;
        settings.FlightRange = StartFlightRange;
        settings.FlightSpeed = StartFlightSpeed;
        settings.LaunchPoint = StartLaunchPointAt(1.0);
        settings.ActiveExample = example;
    }

    void Tick() { MoveSceneTick(*this, {SceneWidth, SceneHeight, 1.0}); }

private:
    // A member, so that the seeded source lasts through every tick and ends with the scene. Since
    // it cannot be copied, neither can the scene.
    TSeededSource Random;
};

// One tick of a walk. Ticks count from 1, which leaves 0 free for FirstRebirth to mean "none". The
// record's kind follows the example walked.
struct TWalkStep {
    int Tick;
    TParticleRecord Record;
    bool Reborn;
};

// The slot's record after each of the ticks, as TFollowedParticle observes it.
std::vector<TWalkStep> WalkOneLife(TExample example, std::int32_t slot, int ticks)
{
    TReplayedScene scene(example);
    TFollowedParticle followed(example, slot);
    std::vector<TWalkStep> walk;
    for (int tick = 1; tick <= ticks; ++tick) {
        scene.Tick();
        // The scheme is passed for every example, but it is the spark's colours that the page
        // describes by it: the text of WriteSparkWalk names *Feuer-Effekt*, so the two must change
        // together.
        const auto observed = followed.Observe(scene.SceneSettings, scene.FireSystem.get(),
                                               TColourScheme::FireEffect);
        // A tick without a record ends the run, so a returned walk has one entry for each tick,
        // without gaps. The writers rely on this when they take the first entry, or the one before
        // the current.
        if (!observed.Record)
            throw std::runtime_error("the followed slot has no record at tick " +
                                     std::to_string(tick));
        walk.push_back({tick, *observed.Record, observed.Reborn});
    }
    return walk;
}

// Asking for a kind other than the walked example's throws std::bad_variant_access. The reference
// points into the step, so it is good only as long as the walk is.
template <class TRecord>
const TRecord& RecordOf(const TWalkStep& step)
{
    return std::get<TRecord>(step.Record);
}

std::string Triple(double x, double y, double z, int decimals)
{
    return Fixed(x, decimals) + ", " + Fixed(y, decimals) + ", " + Fixed(z, decimals);
}

// Gives the tick, not the index, of the first rebirth, or 0 if there is none; later rebirths are
// ignored.
int FirstRebirth(const std::vector<TWalkStep>& walk)
{
    const auto found = std::find_if(walk.begin(), walk.end(),
                                    [](const TWalkStep& step) { return step.Reborn; });
    return found == walk.end() ? 0 : found->Tick;
}

// The rows a page shows: the first ticks, the given ones, the ticks about a rebirth, the last.
std::vector<const TWalkStep*> ChosenSteps(const std::vector<TWalkStep>& walk,
                                          const std::vector<int>& alsoTicks)
{
    // With a rebirth at tick 20 of 32 and tick 9 also asked for, the rows are 1, 2, 9, 19, 20, 21
    // and 32. A tick that qualifies twice still gives one row, and the order is the walk's,
    // whatever the order of alsoTicks.
    const int reborn = FirstRebirth(walk);
    std::vector<const TWalkStep*> chosen;
    for (const TWalkStep& step : walk) {
        const bool aboutRebirth = reborn > 0 && step.Tick >= reborn - 1 && step.Tick <= reborn + 1;
        // The result points into the caller's vector, which must outlive it and must not grow
        // meanwhile; a temporary walk would leave the pointers dangling.
        if (step.Tick <= 2 || aboutRebirth || step.Tick == walk.back().Tick ||
            std::find(alsoTicks.begin(), alsoTicks.end(), step.Tick) != alsoTicks.end())
            chosen.push_back(&step);
    }
    return chosen;
}

const char* RebirthNote(const TWalkStep& step) { return step.Reborn ? "born again" : ""; }

void WriteFountainWalk(const std::filesystem::path& folder)
{
    const auto walk = WalkOneLife(TExample::Fountain, FountainSlot, FountainTicks);
    TTsvFile every({"tick", "ticks_since_birth", "x", "y", "z", "vx", "vy", "vz", "reborn"});
    const TWalkStep* peak = &walk.front();
    const int reborn = FirstRebirth(walk);
    for (const TWalkStep& step : walk) {
        const auto& r = RecordOf<TFountainRecord>(step);
        every.Row({std::to_string(step.Tick), std::to_string(r.TicksSinceBirth),
                   Fixed(r.Position.x, 5), Fixed(r.Position.y, 5), Fixed(r.Position.z, 5),
                   Fixed(r.Velocity.x, 5), Fixed(r.Velocity.y, 5), Fixed(r.Velocity.z, 5),
                   step.Reborn ? "1" : "0"});
        // Only the first life counts, so a higher point after the rebirth cannot become the peak.
        // The strict comparison keeps the earliest tick when two are equally high.
        if ((reborn == 0 || step.Tick < reborn) &&
            r.Position.y > RecordOf<TFountainRecord>(*peak).Position.y)
            peak = &step;
    }
    every.Save(folder / "fountain-walk.tsv");
    // The TSV file is already saved at this point; only the table and its sentence, which need the
    // rebirth's tick, are withheld.
    if (reborn == 0)
        throw std::runtime_error("the followed fountain point is not born again in the walk");

    TMarkdownTable table({"tick", "ticks since birth", "position x, y, z", "velocity x, y, z", ""});
    for (const TWalkStep* step : ChosenSteps(walk, {peak->Tick})) {
        const auto& r = RecordOf<TFountainRecord>(*step);
        table.Row({std::to_string(step->Tick), std::to_string(r.TicksSinceBirth),
                   Triple(r.Position.x, r.Position.y, r.Position.z, 4),
                   Triple(r.Velocity.x, r.Velocity.y, r.Velocity.z, 4),
                   step->Tick == peak->Tick ? "highest" : RebirthNote(*step)});
    }
    // The slot, the seed and the two ticks come from the run, while the words around them are
    // fixed and have to be changed by hand if the fountain's course changes.
    SaveText(folder / "fountain-walk.md", table.Text() + "\nPoint " + std::to_string(FountainSlot) +
                                              " (seed " + std::to_string(Seed) +
                                              ") rises until tick " + std::to_string(peak->Tick) +
                                              ", falls below the birth spot and is born again at "
                                              "tick " +
                                              std::to_string(reborn) + ".\n");
}

void WriteDiscWalk(const std::filesystem::path& folder)
{
    const auto walk = WalkOneLife(TExample::Fire, DiscSlot, DiscTicks);
    TTsvFile every({"tick", "life", "total_life", "size", "x", "y", "z", "vx", "vy", "vz",
                    "centre_r", "centre_g", "centre_b", "centre_a", "rim_r", "rim_g", "rim_b",
                    "rim_a", "reborn"});
    for (const TWalkStep& step : walk) {
        const auto& r = RecordOf<TDiscRecord>(step);
        const TDiscColours& c = r.Colours;
        // A disc's position is kept relative to its origin, so the two are added to place its
        // centre; the velocity needs no such sum.
        every.Row({std::to_string(step.Tick), Fixed(r.Life, 3), Fixed(r.TotalLife, 3),
                   Fixed(r.Size, 4), Fixed(r.Origin.x + r.Position.x, 4),
                   Fixed(r.Origin.y + r.Position.y, 4), Fixed(r.Origin.z + r.Position.z, 4),
                   Fixed(r.Velocity.x, 4), Fixed(r.Velocity.y, 4), Fixed(r.Velocity.z, 4),
                   Fixed(c.Centre.r, 4), Fixed(c.Centre.g, 4), Fixed(c.Centre.b, 4),
                   Fixed(c.Centre.a, 4), Fixed(c.Rim.r, 4), Fixed(c.Rim.g, 4), Fixed(c.Rim.b, 4),
                   Fixed(c.Rim.a, 4), step.Reborn ? "1" : "0"});
    }
    every.Save(folder / "fire-walk.tsv");

    TMarkdownTable table({"tick", "life left / total", "radius (`Size`)",
                          "centre above the foot x, y, z", "from the axis", "velocity x, y, z",
                          "centre colour r, g, b, a", ""});
    for (const TWalkStep* step : ChosenSteps(walk, {10, 20, 30, 40})) {
        const auto& r = RecordOf<TDiscRecord>(*step);
        const TRgba& centre = r.Colours.Centre;
        // The distance from the axis leaves out y, the height: x = 0.3 and z = 0.4 give 0.5 at any
        // height.
        table.Row({std::to_string(step->Tick), Fixed(r.Life, 3) + " / " + Fixed(r.TotalLife, 3),
                   Fixed(r.Size, 4),
                   Triple(r.Origin.x + r.Position.x, r.Origin.y + r.Position.y,
                          r.Origin.z + r.Position.z, 3),
                   Fixed(std::hypot(r.Origin.x + r.Position.x, r.Origin.z + r.Position.z), 3),
                   Triple(r.Velocity.x, r.Velocity.y, r.Velocity.z, 3),
                   Triple(centre.r, centre.g, centre.b, 2) + ", " + Fixed(centre.a, 2),
                   RebirthNote(*step)});
    }
    const int reborn = FirstRebirth(walk);
    // Unlike the fountain and the spark, the disc may go through its walk without a rebirth; the
    // sentence then simply lacks that clause.
    SaveText(folder / "fire-walk.md",
             table.Text() + "\nDisc " + std::to_string(DiscSlot) + " (seed " +
                 std::to_string(Seed) + ") after the warm-up, " + std::to_string(DiscTicks) +
                 " ticks of " + Fixed(FireTickStep, 2) + " time units" +
                 (reborn > 0 ? ", born again at tick " + std::to_string(reborn) : "") + ".\n");
}

void WriteSparkWalk(const std::filesystem::path& folder)
{
    const auto walk = WalkOneLife(TExample::Fireworks, SparkSlot, SparkTicks);
    TTsvFile every({"tick", "step", "step_count", "start_x", "start_y", "target_x", "target_y",
                    "drawn_x", "drawn_y", "r", "g", "b", "reborn"});
    std::vector<int> colourChanges;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const auto& r = RecordOf<TSparkRecord>(walk[i]);
        // A frame draws a spark and then moves it on, so the record after a tick is already past
        // what was drawn. SparkAsLastDrawn gives the drawn state, from which the step and the
        // position are taken.
        const auto drawn = SparkAsLastDrawn(r.Spark);
        if (!drawn)
            throw std::runtime_error("the followed spark was not drawn at a tick");
        const TSparkPoint at = SparkPosition(*drawn);
        every.Row({std::to_string(walk[i].Tick), Fixed(drawn->Step, 0), Fixed(r.Spark.StepCount, 0),
                   Fixed(r.Spark.StartX, 4), Fixed(r.Spark.StartY, 4), Fixed(r.Spark.TargetX, 4),
                   Fixed(r.Spark.TargetY, 4), Fixed(at.x, 4), Fixed(at.y, 4), Fixed(r.Colour.r, 3),
                   Fixed(r.Colour.g, 3), Fixed(r.Colour.b, 3), walk[i].Reborn ? "1" : "0"});
        // The tick noted is the first with the new colour: if ticks 1 to 5 share one colour and 6
        // has another, 6 is kept. The first tick has no predecessor to compare with. A relaunch
        // that changes the colour is noted too, without doubling its row.
        if (i > 0) {
            const TColour3f& before = RecordOf<TSparkRecord>(walk[i - 1]).Colour;
            if (before.r != r.Colour.r || before.g != r.Colour.g || before.b != r.Colour.b)
                colourChanges.push_back(walk[i].Tick);
        }
    }
    every.Save(folder / "fireworks-walk.tsv");

    TMarkdownTable table({"tick", "step drawn / steps", "start x, y", "target x, y",
                          "drawn at x, y", "colour r, g, b", ""});
    for (const TWalkStep* step : ChosenSteps(walk, colourChanges)) {
        const auto& r = RecordOf<TSparkRecord>(*step);
        // Read without a check, because the loop above has already thrown if any step of this same
        // walk had no drawn state.
        const auto drawn = SparkAsLastDrawn(r.Spark);
        const TSparkPoint at = SparkPosition(*drawn);
        table.Row({std::to_string(step->Tick),
                   Fixed(drawn->Step, 0) + " / " + Fixed(r.Spark.StepCount, 0),
                   Fixed(r.Spark.StartX, 3) + ", " + Fixed(r.Spark.StartY, 3),
                   Fixed(r.Spark.TargetX, 3) + ", " + Fixed(r.Spark.TargetY, 3),
                   Fixed(at.x, 3) + ", " + Fixed(at.y, 3),
                   Triple(r.Colour.r, r.Colour.g, r.Colour.b, 3),
                   step->Reborn ? "launched again" : ""});
    }
    const int relaunched = FirstRebirth(walk);
    // As with the fountain, the TSV file is saved by now and only the page's table is withheld.
    if (relaunched == 0)
        throw std::runtime_error("the followed spark is not launched again in the walk");
    SaveText(folder / "fireworks-walk.md",
             table.Text() + "\nSpark " + std::to_string(SparkSlot) + " (seed " +
                 std::to_string(Seed) +
                 ", *Feuer-Effekt*, the panel's starting values, a scene "
                 "of " +
                 std::to_string(SceneWidth) + " × " + std::to_string(SceneHeight) +
                 " pixels) is launched again at tick " + std::to_string(relaunched) +
                 ". Start and target are mirrored in x, as the spark keeps them; drawn at is "
                 "where the frame of that tick drew it.\n");
}

}  // namespace

// The walks may run in any order, but an exception in one leaves the files of those after it
// unwritten.
void WriteLifeData(const std::filesystem::path& folder)
{
    WriteFountainWalk(folder);
    WriteDiscWalk(folder);
    WriteSparkWalk(folder);
}
