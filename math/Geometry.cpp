#include "math/Geometry.h"

#include <cmath>

namespace {

const TVector4 Origin{0.0f, 0.0f, 0.0f, 1.0f};

// Sines, cosines and the products of a rotation are carried in double; each component is
// rounded to single precision once, when it is stored.
struct TSinCos {
    double s;
    double c;
};

TSinCos SinCos(float angle)
{
    const double a = angle;
    return {std::sin(a), std::cos(a)};
}

}  // namespace

TVector4 OriginVector() { return Origin; }

void AddVectors(const TVector4& a, const TVector4& b, TVector4& destination)
{
    // A single float addition is already rounded exactly once. All operand components are
    // read before the first write so that destination may alias a or b.
    const float x = a.x + b.x;
    const float y = a.y + b.y;
    const float z = a.z + b.z;
    destination.x = x;
    destination.y = y;
    destination.z = z;
}

void ScaleVector(TVector4& v, float sx, float sy, float sz)
{
    v.x *= sx;
    v.y *= sy;
    v.z *= sz;
}

void RotateX(TVector4& v, float angle)
{
    const auto [s, c] = SinCos(angle);
    const double y = v.y;
    const double z = v.z;
    v.y = static_cast<float>(c * y - s * z);
    v.z = static_cast<float>(s * y + c * z);
    v.w = 1.0f;
}

void RotateY(TVector4& v, float angle)
{
    const auto [s, c] = SinCos(angle);
    const double x = v.x;
    const double z = v.z;
    v.x = static_cast<float>(c * x + s * z);
    v.z = static_cast<float>(-s * x + c * z);
    v.w = 1.0f;
}

void RotateZ(TVector4& v, float angle)
{
    const auto [s, c] = SinCos(angle);
    const double x = v.x;
    const double y = v.y;
    v.x = static_cast<float>(c * x - s * y);
    v.y = static_cast<float>(s * x + c * y);
    v.w = 1.0f;
}
