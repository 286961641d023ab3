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
    // What the discs do with it and what it is measured in, in German words (Latin-1), for a
    // learner who has not read the guide.
    std::string_view Purpose;
    std::string_view Unit;
};

// How the registry writes numbers: as the C locale does ("0.5", a vector "-3, 0.5, -3"), the
// picture tool's and the address's notation; or with the decimal comma of the page's German
// texts, a vector's numbers between semicolons ("0,5", "-3; 0,5; -3"), since a comma inside a
// number cannot also part them. Either is read whichever is written (SetFireParameter).
enum class TNumberNotation : std::uint8_t { Point, Comma };

// The flame's parameters in the order the flame registers them, then Rotation, which every
// system registers for itself when it is made.
std::span<const TFireParameter> FireParameters();

// The description of a name (ASCII letters compared without case), or null.
const TFireParameter* FindFireParameter(std::string_view name);

struct TRegistryEntry {
    std::string Name;   // as registered
    std::string Value;  // as SetFireParameter reads it back: "3", "0.5", "-3, 0.5, -3"
    // The parameter's description, or null for an entry the flame does not describe.
    const TFireParameter* Parameter;
};

// The registry as the system holds it, in its own order; a value the flame does not describe,
// or an entry pointing nowhere, shows as "?".
std::vector<TRegistryEntry> ListFireRegistry(const TParticleSystem& flame,
                                             TNumberNotation notation = TNumberNotation::Point);

// The values a parameter takes, in words: "0.05 bis 1000"; a vector's range holds for each of
// its numbers.
std::string FireParameterRange(const TFireParameter& parameter,
                               TNumberNotation notation = TNumberNotation::Point);

// Whether SetFireParameter would take the value given as text for the named parameter: the same
// reading and the same ranges, with no flame needed. Returns its refusal, or nothing when the
// value would be taken. A value given ahead of any flame (the address, the picture tool) is
// checked so before anything starts.
std::optional<std::string> CheckFireParameter(std::string_view name, std::string_view text,
                                              TNumberNotation notation = TNumberNotation::Point);

// Writes the value given as text into the block the registry points at. A number takes a
// decimal point or a decimal comma ("2.5", "2,5"); a vector's three numbers stand between
// semicolons, each with either ("0; 1,5; 0"), or, without a semicolon, are parted by commas or
// blanks, each with a point ("0,1.5,0", "0 1.5 0"). Returns the refusal, in German as the
// program's texts are, its numbers in notation, and then nothing has changed; or nothing on
// success.
std::optional<std::string> SetFireParameter(TParticleSystem& flame, std::string_view name,
                                            std::string_view text,
                                            TNumberNotation notation = TNumberNotation::Point);

// Every described parameter back to its start-up value, in place.
void ResetFireRegistry(TParticleSystem& flame);
