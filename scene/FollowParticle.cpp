/*
 * Finds where the particles of the active example were drawn, picks the one nearest a press and
 * keeps the recent path of one followed slot. A slot number means the same particle record
 * throughout: the index in the list of places, the result of a pick and the key of a followed
 * particle. Places come from the fountain, flame and spark state as it stands at the call, with a
 * spark taken one step back. Each observation compares the slot's new record with the previous
 * one, so that the trail starts afresh when the slot is born again.
 */
#include "scene/FollowParticle.h"

#include <cmath>
#include <limits>

#include "scene/Fountain.h"

namespace {

TPlace PlaceOf(const TVector4& v) { return {v.x, v.y, v.z}; }

// The flame must hold TFireParticle objects in all its slots, since the cast is unchecked. A
// disc's position is relative to its origin, so the two are added, as doubles.
TPlace DiscCentre(const TParticle& particle)
{
    const auto& disc = static_cast<const TFireParticle&>(particle);
    return {static_cast<double>(disc.Origin.x) + disc.Position.x,
            static_cast<double>(disc.Origin.y) + disc.Position.y,
            static_cast<double>(disc.Origin.z) + disc.Position.z};
}

// A spark advances right after it is drawn: one launched at step 1 stands at step 2 once its frame
// is done, and its drawn point is that of step 1.
std::optional<TSparkPoint> DrawnSparkPoint(const TSpark& spark)
{
    const auto drawn = SparkAsLastDrawn(spark);
    if (!drawn)
        return std::nullopt;
    return SparkPosition(*drawn);
}

std::optional<TPlace> SparkPlace(const TSpark& spark)
{
    const auto point = DrawnSparkPoint(spark);
    if (!point)
        return std::nullopt;
    // PlotSpark draws its points at depth 0.
    return TPlace{point->x, point->y, 0.0};
}

}  // namespace

std::optional<TPlace> DrawnParticlePlace(const TSceneSettings& settings,
                                         const TParticleSystem* flame, std::int32_t slot)
{
    // A negative slot must be turned away before the cast, which would make it a huge index.
    if (slot < 0)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(slot);
    switch (settings.ActiveExample) {
    case TExample::Fountain:
        if (slot < FountainParticleCount)
            return PlaceOf(FountainPositions[index]);
        break;
    case TExample::Fire:
        if (flame && index < flame->Particles.size())
            return DiscCentre(*flame->Particles[index]);
        break;
    case TExample::Fireworks:
        if (slot < SparksInPlay(settings))
            return SparkPlace(Sparks[index]);
        break;
    case TExample::None: break;
    }
    return std::nullopt;
}

std::vector<std::optional<TPlace>> DrawnParticlePlaces(const TSceneSettings& settings,
                                                       const TParticleSystem* flame)
{
    std::vector<std::optional<TPlace>> places;
    switch (settings.ActiveExample) {
    case TExample::Fountain:
        for (const TVector4& position : FountainPositions)
            places.emplace_back(PlaceOf(position));
        break;
    case TExample::Fire:
        if (flame) {
            for (const auto& particle : flame->Particles)
                places.push_back(DiscCentre(*particle));
        }
        break;
    case TExample::Fireworks: {
        const std::int32_t inPlay = SparksInPlay(settings);
        // An undrawn spark still takes an empty entry; leaving it out would shift the later sparks
        // away from their slots.
        for (std::int32_t k = 0; k < inPlay; ++k)
            places.push_back(SparkPlace(Sparks[k]));
        break;
    }
    case TExample::None: break;
    }
    return places;
}

std::optional<std::int32_t> PickNearestParticle(std::span<const std::optional<TPlace>> places,
                                                const TDrawnView& view, double pressX,
                                                double pressY, double reach)
{
    std::optional<std::int32_t> nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t slot = 0; slot < places.size(); ++slot) {
        // An empty entry is passed over but still counts as a slot.
        if (!places[slot])
            continue;
        const auto window = ProjectToWindow(view, *places[slot]);
        if (!window)
            continue;
        const double distance = std::hypot(window->x - pressX, window->y - pressY);
        // The reach is inclusive, and a tie stays with the lower slot: distances 5, 3 and 3 with a
        // reach of 4 pick slot 1.
        if (distance <= reach && distance < nearestDistance) {
            nearestDistance = distance;
            nearest = static_cast<std::int32_t>(slot);
        }
    }
    return nearest;
}

std::optional<TParticleRecord> ReadParticleRecord(TExample example, std::int32_t slot,
                                                  const TParticleSystem* flame,
                                                  TColourScheme scheme)
{
    if (slot < 0)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(slot);
    switch (example) {
    case TExample::Fountain:
        if (slot >= FountainParticleCount)
            return std::nullopt;
        return TFountainRecord{FountainPositions[index], FountainVelocities[index],
                               FountainAges[index]};
    case TExample::Fire: {
        if (!flame || index >= flame->Particles.size())
            return std::nullopt;
        const auto& disc = static_cast<const TFireParticle&>(*flame->Particles[index]);
        return TDiscRecord{disc.Position,
                           disc.Origin,
                           disc.Velocity,
                           disc.Life,
                           disc.TotalLife,
                           disc.Size,
                           FireDiscColours(disc.Life, disc.TotalLife)};
    }
    case TExample::Fireworks: {
        // Bounded by the array and not by the sparks in play, so a slot out of play still yields a
        // record although DrawnParticlePlace gives it no place.
        if (slot >= SparkCapacity)
            return std::nullopt;
        const TSpark& spark = Sparks[index];
        // An undrawn spark is coloured by its own step. One never launched has 0 / 0 here, which
        // fails each threshold test, so SparkColour returns the scheme's first colour.
        const TSpark shown = SparkAsLastDrawn(spark).value_or(spark);
        return TSparkRecord{spark,
                            SparkColour(scheme, static_cast<double>(shown.Step) / shown.StepCount),
                            DrawnSparkPoint(spark)};
    }
    case TExample::None: break;
    }
    return std::nullopt;
}

namespace {

// Between two ticks a fountain point only ages, a disc only loses life, a spark only steps on;
// anything else is a new birth in the slot.
bool BornAgain(const TParticleRecord& before, const TParticleRecord& now)
{
    // Both records must be of the same kind, or std::get throws. An unchanged age also counts as a
    // birth, so a tick must lie between the two records.
    if (const auto* point = std::get_if<TFountainRecord>(&now))
        return point->TicksSinceBirth <= std::get<TFountainRecord>(before).TicksSinceBirth;
    if (const auto* disc = std::get_if<TDiscRecord>(&now)) {
        const auto& old = std::get<TDiscRecord>(before);
        return disc->TotalLife != old.TotalLife || disc->Life > old.Life;
    }
    // A flight has at least 10 steps, so a relaunch shows as a drop, for example from 10 to 2.
    const auto& spark = std::get<TSparkRecord>(now).Spark;
    return spark.Step < std::get<TSparkRecord>(before).Spark.Step;
}

}  // namespace

TFollowedParticle::TFollowedParticle(TExample example, std::int32_t slot)
    : FollowedExample(example)
    , FollowedSlot(slot)
{
}

TFollowedParticle::TObservation TFollowedParticle::Observe(const TSceneSettings& settings,
                                                           const TParticleSystem* flame,
                                                           TColourScheme scheme)
{
    auto record = ReadParticleRecord(FollowedExample, FollowedSlot, flame, scheme);
    // The index comparison guards the std::get calls in BornAgain. Without a previous record there
    // is nothing to compare, and the first observation reports no birth.
    const bool reborn = record && Previous && record->index() == Previous->index() &&
                        BornAgain(*Previous, *record);
    Previous = record;

    // Taken before the flag, the clearing and the new place change what TrailBehind returns. If
    // the flag is still set from an earlier observation, the older path is kept.
    DrawnBeforeObservation = TrailBehind();
    if (reborn)
        RecentPlaces.clear();
    ObservedSinceMotion = false;
    // While another example is active the record is still read, but no place joins the trail.
    if (settings.ActiveExample == FollowedExample) {
        if (const auto place = DrawnParticlePlace(settings, flame, FollowedSlot)) {
            RecentPlaces.push_back(*place);
            if (RecentPlaces.size() > TrailLength)
                RecentPlaces.pop_front();
            ObservedSinceMotion = true;
        }
    }
    return {record, reborn};
}

std::vector<TPlace> TFollowedParticle::TrailBehind() const
{
    // RecentPlaces already ends with the place just observed, and DrawFollowMark adds the
    // particle's own place itself, so the path from before the observation is returned.
    if (ObservedSinceMotion)
        return DrawnBeforeObservation;
    return {RecentPlaces.begin(), RecentPlaces.end()};
}
