#pragma once

// A followed particle's record as JSON text, field by field under the simulation's own names,
// for whoever shows or compares it outside C++: the page's record panel and the native reading
// its browser test holds the panel against. Floats are written with 9 significant digits, so
// that each reads back as the very float the simulation holds.

#include <string>

#include "scene/FollowParticle.h"
#include "scene/JsonWriter.h"

// Spaced: the records are read by people too, in the record tool's output a failing browser
// test logs.
inline constexpr TJsonWriter::TSpacing ParticleRecordSpacing = TJsonWriter::TSpacing::Spaced;

// {"kind": "fountain", "Position": [x, y, z], "Velocity": [x, y, z], "TicksSinceBirth": n}
// {"kind": "disc", "Position": [x, y, z] (from Origin), "Origin": [...], "Velocity": [...],
//  "Life": f, "TotalLife": f, "Size": f, "Centre": [r, g, b, a], "Rim": [r, g, b, a]}
// {"kind": "spark", "Alive": b, "Position": [x, y] or null (not drawn since its launch),
//  "StartX": f, "StartY": f, "TargetX": f, "TargetY": f, "Step": f, "StepCount": f,
//  "Colour": [r, g, b]}
// A number that is not finite is written as null.
std::string ParticleRecordJson(const TParticleRecord& record);
// The same, as the next value of what json writes.
void WriteParticleRecord(TJsonWriter& json, const TParticleRecord& record);

// How a learner reads each kind of record, row by row: the German words, the record's fields
// the row shows and their unit. Lengths are in one unit, "Einheiten", in the coordinates the
// row's words name (the fountain's and the flame's own, or the scene's), as the guide measures
// them; times in ticks, or in the flame's time units.
//   {"fountain": [{"words": "...", "fields": ["Position"], "unit": "Einheiten"}, ...],
//    "disc": [...], "spark": [...]}
std::string ParticleRecordRowsJson();
