#pragma once

#include <cstddef>
#include <type_traits>

// A particle-engine vector: four consecutive single-precision floats. The parameter
// registry hands blocks of exactly this layout around as untyped pointers, so the
// layout is part of the interface and is checked below.
struct TVector4 {
    float x;
    float y;
    float z;
    float w;
};

static_assert(std::is_standard_layout_v<TVector4> && std::is_trivially_copyable_v<TVector4>);
static_assert(sizeof(TVector4) == 4 * sizeof(float));
static_assert(offsetof(TVector4, x) == 0 && offsetof(TVector4, y) == sizeof(float) &&
              offsetof(TVector4, z) == 2 * sizeof(float) &&
              offsetof(TVector4, w) == 3 * sizeof(float));

// (x, y, z, 1)
TVector4 MakeVector(float x, float y, float z);
