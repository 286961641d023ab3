#pragma once

// A followed particle's record as JSON text, field by field under the simulation's own names,
// for whoever shows or compares it outside C++: the page's record panel and the native reading
// its browser test holds the panel against. Floats are written with 9 significant digits, so
// that each reads back as the very float the simulation holds.

#include <string>

#include "scene/FollowParticle.h"

// {"kind": "fountain", "Position": [x, y, z], "Velocity": [x, y, z], "TicksSinceBirth": n}
// {"kind": "disc", "Position": [x, y, z] (from Origin), "Origin": [...], "Velocity": [...],
//  "Life": f, "TotalLife": f, "Size": f, "Centre": [r, g, b, a], "Rim": [r, g, b, a]}
// {"kind": "spark", "Alive": b, "StartX": f, "StartY": f, "TargetX": f, "TargetY": f,
//  "Step": f, "StepCount": f, "Colour": [r, g, b]}
// A number that is not finite is written as null.
std::string ParticleRecordJson(const TParticleRecord& record);
