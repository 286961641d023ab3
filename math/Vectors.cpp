/*
 * Builds vectors from three coordinates, with w set to 1 as the rotations leave it.
 */
#include "math/Vectors.h"

TVector4 MakeVector(float x, float y, float z) { return {x, y, z, 1.0f}; }
