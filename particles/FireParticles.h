#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "math/Vectors.h"

class TParticleSystem;

// Base of every particle. Only concrete subclasses are ever instantiated.
class TParticle {
public:
    explicit TParticle(TParticleSystem& owner);
    virtual ~TParticle() = default;
    TParticle(const TParticle&) = delete;
    TParticle& operator=(const TParticle&) = delete;

    virtual void Reset() = 0;           // (re)birth
    virtual void Update(float dt) = 0;  // advance by dt time units
    virtual void Render() = 0;          // draw with OpenGL

    TVector4 Position{};
    TParticleSystem* Owner = nullptr;
};

// What AddParticles constructs: builds one particle of a concrete class for the owner and
// gives it its birth Reset, as constructing it would. See ParticleClass<T>.
using TParticleClass = std::unique_ptr<TParticle> (*)(TParticleSystem& owner);

template <class T>
std::unique_ptr<TParticle> ConstructParticle(TParticleSystem& owner)
{
    auto particle = std::make_unique<T>(owner);
    particle->Reset();
    return particle;
}

template <class T>
constexpr TParticleClass ParticleClass = &ConstructParticle<T>;

// One entry of the parameter registry. Name: at most 15 single-byte characters.
struct TParameterEntry {
    std::uint8_t NameLength = 0;
    char Name[15] = {};
    void* Value = nullptr;

    std::string_view NameView() const { return {Name, NameLength}; }
};

// Whether two parameter names are the same as the registry compares them: ASCII letters
// without case, every other byte exactly.
bool SameParameterName(std::string_view stored, std::string_view wanted);

class TParticleSystem {
public:
    TParticleSystem();
    ~TParticleSystem();
    TParticleSystem(const TParticleSystem&) = delete;
    TParticleSystem& operator=(const TParticleSystem&) = delete;

    // Appends count particles of the given class, each reset twice; returns the index of the
    // first new one. A negative count throws std::invalid_argument and changes nothing.
    std::int32_t AddParticles(TParticleClass kind, std::int32_t count);

    // The block registered under name (ASCII letters compared without case), or null.
    void* GetParameter(std::string_view name) const;
    // Replaces the pointer of a matching entry, or appends an entry named by the first 15
    // characters of name. The registry never owns a block.
    void SetParameter(std::string_view name, void* value);

    // Keeps a heap block alive for as long as this system lives and returns its address, for
    // parameter blocks whose owner would otherwise be nobody.
    template <class T>
    T* KeepBlock(std::unique_ptr<T> block)
    {
        KeptBlocks.emplace_back(std::move(block));
        return static_cast<T*>(KeptBlocks.back().get());
    }

    void Update(float dt);
    void Render();

    std::vector<std::unique_ptr<TParticle>> Particles;
    std::vector<TParameterEntry> Parameters;
    TVector4 Rotation{0.0f, 0.0f, 0.0f, 0.0f};
    // The flame's discs are tested against depth but write none, so that none hides another.
    // Set, they write it: a picture of what that would show, which no user can ask for.
    bool DiscsWriteDepth = false;

private:
    std::vector<std::shared_ptr<void>> KeptBlocks;
};

// The colours a flame disc is drawn with: the centre's, and the rim's that the fan fades to.
struct TRgba {
    float r;
    float g;
    float b;
    float a;
};

struct TDiscColours {
    TRgba Centre;
    TRgba Rim;
};

// A disc's colours at the given remaining life of its total, for the drawing and for anyone
// who wants to show them: the centre is orange and half opaque when new, gains blue and loses
// opacity with age; the rim is black when new and turns orange with age, always transparent.
// A particle born with no life span has a newborn's colours.
TDiscColours FireDiscColours(float life, float totalLife);

// A glowing disc of the flame.
class TFireParticle : public TParticle {
public:
    using TParticle::TParticle;

    void Reset() override;
    void Update(float dt) override;
    void Render() override;

    TVector4 Origin{};
    TVector4 Velocity{};
    float Life = 0.0f;
    float TotalLife = 0.0f;
    float Size = 0.0f;
    float FlameRadius = 0.0f;
};
