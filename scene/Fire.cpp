// The fire: one particle system of flame particles, configured through its parameter registry
// and seen from a fixed position of its own.

#include "scene/Fire.h"

#include <algorithm>

#include "particles/FireRegistry.h"
#include "render/FrameGroups.h"
#include "scene/ParticleView.h"
#include "scene/SceneFrame.h"
#include "render/GLTools.h"

namespace {

// Each value gets a cell of its own that the system keeps alive: the registry only points at
// it, and the particles read it at every birth and draw.
template <class T>
void Register(TParticleSystem& system, std::string_view key, const T& value)
{
    system.SetParameter(key, system.KeepBlock(std::make_unique<T>(value)));
}

}  // namespace

std::unique_ptr<TParticleSystem> CreateFireSystem()
{
    auto system = CreateColdFireSystem();
    WarmUpFire(*system);
    return system;
}

std::unique_ptr<TParticleSystem> CreateColdFireSystem()
{
    auto system = std::make_unique<TParticleSystem>();
    // The particles are born before any parameter exists, so their first lives use the
    // particles' defaults; the warm-up replaces them with flame particles proper.
    system->AddParticles(ParticleClass<TFireParticle>, FireParticleCount);

    // The start-up values live in the registry's description, which a reset goes back to.
    for (const TFireParameter& parameter : FireParameters()) {
        // The system registered its own rotation when it was made.
        if (system->GetParameter(parameter.Name))
            continue;
        const TVector4& start = parameter.StartValue;
        switch (parameter.Kind) {
        case TFireParameterKind::Number: Register(*system, parameter.Name, start.x); break;
        case TFireParameterKind::Whole:
            Register(*system, parameter.Name, static_cast<std::int32_t>(start.x));
            break;
        case TFireParameterKind::Vector:
            Register(*system, parameter.Name, MakeVector(start.x, start.y, start.z));
            break;
        }
    }
    return system;
}

void WarmUpFire(TParticleSystem& system)
{
    // The first frame should show a burning flame, not 500 particles rising together.
    for (int i = 0; i < FireWarmUpUpdates; ++i)
        system.Update(FireWarmUpStep);
}

void KeepFirstFireDiscs(TParticleSystem& flame, int count)
{
    const auto kept = static_cast<std::size_t>(std::max(count, 1));
    if (kept < flame.Particles.size())
        flame.Particles.resize(kept);
}

void LoadFireView()
{
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -FireViewDistance);
    glTranslatef(0.0f, -FireViewDrop, 0.0f);
    glScalef(FireViewScaleXY, FireViewScaleXY, FireViewScaleZ);
}

void DrawFire(TParticleSystem& fireSystem, GLuint largeFont, GLuint smallFont)
{
    BeginOwnFrame(TExample::Fire, largeFont);
    FUNK_FRAME_STAGE(Example);
    PrintExampleCaption(TExample::Fire, smallFont);

    glDisable(GL_LIGHTING);
    LoadFireView();
    glEnable(GL_BLEND);
    CaptureParticleView();
    // The engine's own render pass, each disc marked by its slot.
    for (std::size_t slot = 0; slot < fireSystem.Particles.size(); ++slot) {
        FUNK_FRAME_PARTICLE(slot);
        fireSystem.Particles[slot]->Render();
    }
}
