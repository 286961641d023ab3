#pragma once

// The followed particle's life so far: its record at every tick of its current life, and of the
// life before it, so that the page can plot and list how its numbers ran. Fed by each
// observation of the followed particle (once a tick, and when a follow starts), never by a
// frame: whatever runs the ticks again, a replay among them, fills it again the same way.

#include <cstdint>
#include <optional>
#include <vector>

#include "scene/FollowParticle.h"
#include "scene/JsonWriter.h"

struct TObservedTick {
    std::int32_t Tick;  // the ticks run when it was observed, as the record panel says them
    TParticleRecord Record;
};

struct TObservedLife {
    // Whether the life began with its slot's rebirth while followed, so that its first tick is
    // its birth; else it was already under way when the follow began.
    bool BirthSeen = false;
    std::vector<TObservedTick> Ticks;
};

class TFollowedLives {
public:
    // The observation of one tick; a rebirth closes the current life and begins the next.
    // A slot without a record (a spark beyond those in play) adds nothing.
    void Observe(std::int32_t tick, const std::optional<TParticleRecord>& record, bool reborn);
    // Another slot followed, or none: both lives go.
    void Clear();

    const TObservedLife& Current() const { return CurrentLife; }
    const std::optional<TObservedLife>& Previous() const { return PreviousLife; }

private:
    TObservedLife CurrentLife;
    std::optional<TObservedLife> PreviousLife;
};

// {"current": LIFE, "previous": LIFE or null, "stretches": [...] or null}, each LIFE
// {"birthSeen": b, "ticks": [t, ...], "records": [ParticleRecordJson's, ...]} and for a spark
// the scheme's stretches [{"from": f, "to": f, "colour": [r, g, b]}, ...].
void WriteFollowedLives(TJsonWriter& json, const TFollowedLives& lives, TExample example,
                        TColourScheme scheme);
