#pragma once

#include "math/Vectors.h"

// A fresh copy of (0, 0, 0, 1).
TVector4 OriginVector();

// destination.xyz := a.xyz + b.xyz; destination.w keeps its value. Both operands are read
// before anything is written, so destination may be a or b.
void AddVectors(const TVector4& a, const TVector4& b, TVector4& destination);

// v.x *= sx, v.y *= sy, v.z *= sz; v.w unchanged.
void ScaleVector(TVector4& v, float sx, float sy, float sz);

// Right-handed rotations by an angle in radians; each sets v.w to 1.
void RotateX(TVector4& v, float angle);
void RotateY(TVector4& v, float angle);
void RotateZ(TVector4& v, float angle);
