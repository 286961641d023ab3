/*
 * Keeps two lives of one followed slot, the running one and the one before it, and writes them out
 * as JSON. Each observation extends the running life; a rebirth first moves that life into the
 * previous place, dropping what stood there. The writer reads both lives without changing them.
 */
#include "scene/FollowedLife.h"

#include <utility>

#include "scene/Fireworks.h"
#include "scene/ParticleRecordText.h"

void TFollowedLives::Observe(std::int32_t tick, const std::optional<TParticleRecord>& record,
                             bool reborn)
{
    // The rebirth is handled before the record is appended, so the newborn's first record opens
    // the new life. After lives A, B and C, C is current, B is previous and A is gone.
    if (reborn) {
        PreviousLife = std::move(CurrentLife);
        CurrentLife = TObservedLife{true, {}};
    }
    if (record)
        CurrentLife.Ticks.push_back({tick, *record});
}

void TFollowedLives::Clear()
{
    CurrentLife = TObservedLife{};
    PreviousLife.reset();
}

namespace {

void WriteLife(TJsonWriter& json, const TObservedLife& life)
{
    json.BeginObject().Key("birthSeen").Bool(life.BirthSeen);
    json.Key("ticks").BeginArray();
    // Ticks and records are two parallel arrays made by two passes over one vector: entry i of one
    // belongs to entry i of the other.
    for (const TObservedTick& observed : life.Ticks)
        json.Integer(observed.Tick);
    json.EndArray().Key("records").BeginArray();
    for (const TObservedTick& observed : life.Ticks)
        WriteParticleRecord(json, observed.Record);
    json.EndArray().EndObject();
}

}  // namespace

void WriteFollowedLives(TJsonWriter& json, const TFollowedLives& lives, TExample example,
                        TColourScheme scheme)
{
    json.BeginObject().Key("current");
    WriteLife(json, lives.Current());
    json.Key("previous");
    if (lives.Previous())
        WriteLife(json, *lives.Previous());
    else
        json.Null();
    json.Key("stretches");
    if (example == TExample::Fireworks) {
        json.BeginArray();
        for (const TColourStretch& stretch : ColourStretches(scheme)) {
            json.BeginObject().Key("from").Number(stretch.From).Key("to").Number(stretch.To);
            json.Key("colour").BeginArray();
            json.Number(stretch.Colour.r).Number(stretch.Colour.g).Number(stretch.Colour.b);
            json.EndArray().EndObject();
        }
        json.EndArray();
    } else {
        json.Null();
    }
    json.EndObject();
}
