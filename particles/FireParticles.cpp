#include "particles/FireParticles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "math/FireUtils.h"
#include "math/Geometry.h"

// ---------------------------------------------------------------------------------------------
// TParticle

TParticle::TParticle(TParticleSystem& owner)
    : Owner(&owner)
{
}

// ---------------------------------------------------------------------------------------------
// TParticleSystem

namespace {

constexpr std::size_t MaxNameLength = sizeof(TParameterEntry::Name);

constexpr char FoldAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Only a-z fold; every other byte, including those above 127, must match exactly.
bool SameParameterName(std::string_view stored, std::string_view wanted)
{
    if (stored.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (FoldAsciiLetter(stored[i]) != FoldAsciiLetter(wanted[i]))
            return false;
    }
    return true;
}

TParticleSystem::TParticleSystem() { SetParameter("Rotation", &Rotation); }

TParticleSystem::~TParticleSystem()
{
    // Particles go first, in creation order, while the blocks they might still look at are
    // alive; the registry owns none of its blocks, and the kept blocks follow as members.
    for (auto& particle : Particles)
        particle.reset();
    Particles.clear();
}

std::int32_t TParticleSystem::AddParticles(TParticleClass kind, std::int32_t count)
{
    if (count < 0)
        throw std::invalid_argument("AddParticles: negative particle count");
    if (kind == nullptr)
        throw std::invalid_argument("AddParticles: no particle class");

    const auto first = static_cast<std::int32_t>(Particles.size());
    if (count > std::numeric_limits<std::int32_t>::max() - first)
        throw std::length_error("AddParticles: more particles than an index can count");

    // Room for all of them first, so that a failure leaves the list as it was and storing a
    // new particle can no longer throw.
    const std::size_t needed = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
    if (needed > Particles.capacity())
        Particles.reserve(std::max(needed, 2 * Particles.capacity()));
    try {
        for (std::int32_t i = 0; i < count; ++i) {
            Particles.push_back(kind(*this));
            Particles.back()->Reset();
        }
    } catch (...) {
        Particles.resize(static_cast<std::size_t>(first));
        throw;
    }
    return first;
}

void* TParticleSystem::GetParameter(std::string_view name) const
{
    for (const auto& entry : Parameters) {
        if (SameParameterName(entry.NameView(), name))
            return entry.Value;
    }
    return nullptr;
}

void TParticleSystem::SetParameter(std::string_view name, void* value)
{
    for (auto& entry : Parameters) {
        if (SameParameterName(entry.NameView(), name)) {
            entry.Value = value;
            return;
        }
    }
    TParameterEntry entry;
    const std::size_t length = std::min(name.size(), MaxNameLength);
    entry.NameLength = static_cast<std::uint8_t>(length);
    std::copy_n(name.data(), length, entry.Name);
    entry.Value = value;
    Parameters.push_back(entry);
}

void TParticleSystem::Update(float dt)
{
    // By index: a particle may add to its system while it runs, which reallocates the list.
    for (std::size_t i = 0; i < Particles.size(); ++i)
        Particles[i]->Update(dt);
}

void TParticleSystem::Render()
{
    for (std::size_t i = 0; i < Particles.size(); ++i)
        Particles[i]->Render();
}

// ---------------------------------------------------------------------------------------------
// TFireParticle

namespace {

const TVector4 DefaultSpeedBound{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::int32_t DefaultParticleRes = 10;

template <class T>
const T* Lookup(const TParticleSystem& system, std::string_view name)
{
    return static_cast<const T*>(system.GetParameter(name));
}

// The damping factor of one step, 1 - dt * Life / TotalLife. A step of a whole time unit or
// more can take it to 0 or below, where its square root would not exist: the velocity is
// then damped away completely instead.
double DampingFactor(double dt, double life, double totalLife)
{
    const double k = 1.0 - dt * life / totalLife;
    return k > 0.0 ? k : 0.0;
}

}  // namespace

void TFireParticle::Reset()
{
    const TParticleSystem& system = *Owner;

    const auto* origin = Lookup<TVector4>(system, "Origin");
    Origin = origin ? *origin : OriginVector();

    Position = MakeVector(0.0f, 0.0f, 0.0f);

    const auto* flameRadius = Lookup<float>(system, "FlameRadius");
    FlameRadius = flameRadius ? *flameRadius : 1.0f;
    const float r = FlameRadius;

    // Separate statements: the draws must happen x, then y, then z.
    const float dx = RandomSymmetric(r) / 8.0f;
    const float dy = RandomSymmetric(r) / 16.0f;
    const float dz = RandomSymmetric(r) / 8.0f;
    AddVectors(Position, MakeVector(dx, dy, dz), Position);

    const auto* life = Lookup<float>(system, "PLife");
    Life = life ? *life : 1.0f;
    if (const auto* lifeVariation = Lookup<float>(system, "PLifeVar"))
        Life = RandomSymmetric(*lifeVariation) + Life;
    TotalLife = Life;

    const auto* minSpeeds = Lookup<TVector4>(system, "MinSpeeds");
    const auto* maxSpeeds = Lookup<TVector4>(system, "MaxSpeeds");
    const TVector4& lower = minSpeeds ? *minSpeeds : DefaultSpeedBound;
    const TVector4& upper = maxSpeeds ? *maxSpeeds : DefaultSpeedBound;
    const float vx = RandomBetween(lower.x, upper.x);
    const float vy = RandomBetween(lower.y, upper.y);
    const float vz = RandomBetween(lower.z, upper.z);
    Velocity = MakeVector(vx, vy, vz);
}

void TFireParticle::Update(float dt)
{
    Life -= dt;
    if (!(Life > 0.0f)) {
        Reset();
        return;
    }

    const double step = dt;
    Position = MakeVector(static_cast<float>(Position.x + step * Velocity.x),
                          static_cast<float>(Position.y + step * Velocity.y),
                          static_cast<float>(Position.z + step * Velocity.z));

    const double k = DampingFactor(step, Life, TotalLife);
    const double sideways = k * k;
    Velocity.x = static_cast<float>(sideways * Velocity.x);
    Velocity.y = static_cast<float>(std::sqrt(k) * Velocity.y);
    Velocity.z = static_cast<float>(sideways * Velocity.z);

    Size = static_cast<float>(static_cast<double>(Life) / TotalLife * FlameRadius / 4.0);

    if (Position.y > static_cast<double>(FlameRadius) / 3.0) {
        const double drawIn = 1.0 - step * Velocity.y / (2.0 * TotalLife);
        const auto c = static_cast<float>(drawIn);
        ScaleVector(Position, c, 1.0f, c);
    }
}

TDiscColours FireDiscColours(float life, float totalLife)
{
    // A particle whose birth gave it no life at all (life variation as large as the life)
    // would make the life fraction 0 / 0: it is drawn as every newborn is, with fraction 1.
    const bool hasLifeSpan = totalLife != 0.0f;
    const double q = hasLifeSpan ? static_cast<double>(life) / totalLife : 1.0;
    const double centreBlue = hasLifeSpan
                                  ? 0.75 * (static_cast<double>(totalLife) - life) / totalLife
                                  : 0.0;
    const double centreAlpha = hasLifeSpan ? 0.5 * life / totalLife : 0.5;
    const double rimFade = 1.0 - q * q;
    return {{1.0f, 0.5f, static_cast<float>(centreBlue), static_cast<float>(centreAlpha)},
            {static_cast<float>(rimFade), static_cast<float>(0.5 * rimFade), 0.0f, 0.0f}};
}

void TFireParticle::Render()
{
    TParticleSystem& system = *Owner;

    auto* resolution = static_cast<const std::int32_t*>(system.GetParameter("ParticleRes"));
    if (!resolution) {
        auto* block = system.KeepBlock(std::make_unique<std::int32_t>(DefaultParticleRes));
        system.SetParameter("ParticleRes", block);
        resolution = block;
    }
    const auto* rotation = Lookup<TVector4>(system, "Rotation");

    const TDiscColours colours = FireDiscColours(Life, TotalLife);

    const double centreX = static_cast<double>(Origin.x) + Position.x;
    const double centreY = static_cast<double>(Origin.y) + Position.y;
    const double centreZ = static_cast<double>(Origin.z) + Position.z;

    constexpr double degrees = std::numbers::pi / 180.0;
    float turnX = 0.0f, turnY = 0.0f, turnZ = 0.0f;
    if (rotation) {
        turnX = static_cast<float>(-rotation->x * degrees);
        turnY = static_cast<float>(-rotation->y * degrees);
        turnZ = static_cast<float>(-rotation->z * degrees);
    }

    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(system.DiscsWriteDepth ? GL_TRUE : GL_FALSE);
    glBegin(GL_TRIANGLE_FAN);

    const TRgba& centre = colours.Centre;
    glColor4f(centre.r, centre.g, centre.b, centre.a);
    glVertex3f(static_cast<float>(centreX), static_cast<float>(centreY),
               static_cast<float>(centreZ));

    const TRgba& rim = colours.Rim;
    glColor4f(rim.r, rim.g, rim.b, rim.a);
    const std::int64_t segments = *resolution;
    // 64-bit counter: the loop runs to segments inclusive, which must not overflow at the
    // largest int32. No segments means one rim vertex at angle 0, not 0 / 0.
    for (std::int64_t i = 0; i <= segments; ++i) {
        const double angle = segments > 0 ? 2.0 * static_cast<double>(i) * std::numbers::pi /
                                                static_cast<double>(segments)
                                          : 0.0;
        TVector4 v = MakeVector(static_cast<float>(std::cos(angle) * Size),
                                static_cast<float>(std::sin(angle) * Size), 0.0f);
        // A turn by zero gives back the same finite coordinates; only its sine and cosine
        // would cost anything.
        if (turnX != 0.0f)
            RotateX(v, turnX);
        if (turnY != 0.0f)
            RotateY(v, turnY);
        if (turnZ != 0.0f)
            RotateZ(v, turnZ);
        glVertex3f(static_cast<float>(centreX + v.x), static_cast<float>(centreY + v.y),
                   static_cast<float>(centreZ + v.z));
    }

    glEnd();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
}
