#pragma once

// What a window holds for its scene besides its own widgets and context: the desktop's window
// and the page each keep one, and the frame road reads and writes it.

#include <memory>
#include <optional>

#include <GL/gl.h>

#include "particles/FireParticles.h"
#include "scene/ColourSchemes.h"
#include "scene/Fireworks.h"
#include "scene/FollowParticle.h"
#include "scene/SceneSettings.h"

// The display-list bases of the scene's two fonts.
struct TSceneFonts {
    GLuint Small;
    GLuint Large;
};

// The character heights of the scene's fonts in logical pixels, and the face they are made of.
inline constexpr const char* SceneFontFace = "Arial";
inline constexpr int SmallFontSize = 15;
inline constexpr int LargeFontSize = 20;

struct TSceneState {
    TSceneSettings SceneSettings;
    // Made by start-up; missing only when start-up failed before it was made.
    std::unique_ptr<TParticleSystem> FireSystem;
    // Made by the window in its context, before start-up.
    TSceneFonts Fonts{0, 0};
    // The point size in force in logical pixels (start-up's, or the fireworks' spark size): the
    // fountain draws with whatever the fireworks leave, and a new pixel ratio sets it again.
    float LogicalPointSize = 0.0f;
    // The colour-scheme button checked, the first at start as on both panels; none checked
    // leaves every spark white.
    std::optional<TColourScheme> ColourScheme = ColourSchemeChoices.front().Scheme;
    // The particle followed, if any: each frame marks it and draws its trail, each tick observes
    // it.
    std::optional<TFollowedParticle> FollowedParticle;

    // The scheme the sparks are drawn in.
    TColourScheme ChosenColourScheme() const
    {
        return ColourScheme.value_or(TColourScheme::WhiteColour);
    }
};
