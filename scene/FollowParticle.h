#pragma once

// One particle followed: the one drawn nearest to a press, its record as the simulation holds
// it, and whether its slot died and was born again since the last tick. Plain numbers in and
// out, so that either window binds it and the tests need no window.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "particles/FireParticles.h"
#include "scene/Fireworks.h"
#include "scene/ParticleView.h"
#include "scene/SceneSettings.h"

// Every slot's place as the latest frame drew it, in the particles' own coordinates: the
// fountain's points, the flame's disc centres, the sparks in play (none for a spark no frame
// has drawn since its launch, and for each slot beyond those in play).
std::vector<std::optional<TPlace>> DrawnParticlePlaces(const TSceneSettings& settings,
                                                       const TParticleSystem* flame);
// One slot's place as the latest frame drew it, as DrawnParticlePlaces gives it.
std::optional<TPlace> DrawnParticlePlace(const TSceneSettings& settings,
                                         const TParticleSystem* flame, std::int32_t slot);

// How far from a press, in logical pixels, a particle still counts as pressed: half of the
// 48 x 48 pixel target a finger is given (about 9 mm), so a tap meant for a particle picks it
// while a press on an empty part of the scene picks none rather than some far-off particle.
inline constexpr double PickReach = 24.0;

// The slot drawn nearest to the press (window pixels from the bottom left), by the distance in
// the window, if it is at most reach window pixels away; the lower slot on a tie, none when
// nothing is drawn that near.
std::optional<std::int32_t> PickNearestParticle(std::span<const std::optional<TPlace>> places,
                                                const TDrawnView& view, double pressX,
                                                double pressY, double reach);

struct TFountainRecord {
    TVector4 Position;
    TVector4 Velocity;
    std::int32_t TicksSinceBirth;
};

struct TDiscRecord {
    TVector4 Position;  // from the disc's origin
    TVector4 Origin;
    TVector4 Velocity;
    float Life;
    float TotalLife;
    float Size;
    TDiscColours Colours;
};

struct TSparkRecord {
    TSpark Spark;      // Step is the step the next frame draws
    TColour3f Colour;  // as the latest frame drew it (for a spark not yet drawn: its next)
    // Where the latest frame drew it (SparkPosition, x no longer mirrored); none for a spark no
    // frame has drawn since its launch.
    std::optional<TSparkPoint> Drawn;
};

using TParticleRecord = std::variant<TFountainRecord, TDiscRecord, TSparkRecord>;

// The record of one slot of the example shown; none for a slot the example does not have.
std::optional<TParticleRecord> ReadParticleRecord(TExample example, std::int32_t slot,
                                                  const TParticleSystem* flame,
                                                  TColourScheme scheme);

// A slot followed from tick to tick. Observe is called once each tick, after it.
class TFollowedParticle {
public:
    // The places the trail keeps: two seconds of ticks.
    static constexpr std::size_t TrailLength = 20;

    TFollowedParticle(TExample example, std::int32_t slot);

    TExample Example() const { return FollowedExample; }
    std::int32_t Slot() const { return FollowedSlot; }

    // The slot's record now, and whether the slot died and was born again since the previous
    // observation (never on the first). The place the latest frame drew it at joins the trail,
    // which a rebirth starts afresh: a new life has its own path.
    struct TObservation {
        std::optional<TParticleRecord> Record;
        bool Reborn;
    };
    TObservation Observe(const TSceneSettings& settings, const TParticleSystem* flame,
                         TColourScheme scheme);

    // The places of the current life at the latest TrailLength observations, oldest first.
    const std::deque<TPlace>& Trail() const { return RecentPlaces; }

    // A frame that moves the scene is about to be drawn: it shows a state no observation has
    // seen yet.
    void NoteMotion() { ObservedSinceMotion = false; }
    // The trail a frame draws behind the particle, oldest first. A frame that moves shows the
    // places observed before it: all of Trail(). Drawn again without motion once its state was
    // observed, a frame draws what the moving frame drew, not the observation's own place (where
    // the particle itself stands) nor a trail its rebirth started afresh.
    std::vector<TPlace> TrailBehind() const;

private:
    std::deque<TPlace> RecentPlaces;
    // The trail as the frame before the latest observation drew it.
    std::vector<TPlace> DrawnBeforeObservation;
    bool ObservedSinceMotion = false;
    TExample FollowedExample;
    std::int32_t FollowedSlot;
    std::optional<TParticleRecord> Previous;
};
