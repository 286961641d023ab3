#pragma once

// The flame's named parameters as a learner reads and changes them: what each name holds, the
// values the flame can take without fault, the start-up values, and a write by name that either
// takes effect at once or is refused in words and changes nothing. The values stay where the
// registry points, so a change reaches the discs exactly where they read the registry: at each
// birth (FlameRadius, PLife, PLifeVar, Origin, MinSpeeds, MaxSpeeds) and at each drawing
// (ParticleRes, Rotation).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/Vectors.h"

class TParticleSystem;

// How a parameter's block is laid out: one float, one 32-bit integer, or a vector of which x, y
// and z are used.
enum class TFireParameterKind : std::uint8_t { Number, Whole, Vector };

struct TFireParameter {
    std::string_view Name;
    TFireParameterKind Kind;
    // Every number written (each component of a vector) must lie in [Least, Most].
    double Least;
    double Most;
    TVector4 StartValue;  // a number's or a whole's value is x
};

// The flame's parameters in the order the flame registers them, then Rotation, which every
// system registers for itself when it is made.
std::span<const TFireParameter> FireParameters();

// The description of a name (ASCII letters compared without case), or null.
const TFireParameter* FindFireParameter(std::string_view name);

struct TRegistryEntry {
    std::string Name;   // as registered
    std::string Value;  // as SetFireParameter reads it back: "3", "0.5", "-3, 0.5, -3"
};

// The registry as the system holds it, in its own order; a value the flame does not describe,
// or an entry pointing nowhere, shows as "?".
std::vector<TRegistryEntry> ListFireRegistry(const TParticleSystem& flame);

// Whether SetFireParameter would take the value given as text for the named parameter: the same
// reading and the same ranges, with no flame needed. Returns its refusal, or nothing when the
// value would be taken. A value given ahead of any flame (the address, the picture tool) is
// checked so before anything starts.
std::optional<std::string> CheckFireParameter(std::string_view name, std::string_view text);

// Writes the value given as text (a decimal number with a point; a vector as three numbers
// separated by commas or spaces) into the block the registry points at. Returns the refusal,
// in German as the program's texts are, and then nothing has changed; or nothing on success.
std::optional<std::string> SetFireParameter(TParticleSystem& flame, std::string_view name,
                                            std::string_view text);

// Every described parameter back to its start-up value, in place.
void ResetFireRegistry(TParticleSystem& flame);
