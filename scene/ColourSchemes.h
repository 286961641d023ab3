#pragma once

// The fireworks' colour schemes as the user chooses them: one row each, in the order of their
// radio buttons on the fireworks panel from the top (the keyboard's order too). Both editions'
// panels make their buttons from it and read the chosen scheme through it, and the picture tool
// takes its names for the schemes from it.

#include <array>

#include "scene/Fireworks.h"

struct TColourSchemeChoice {
    TColourScheme Scheme;
    const char* ButtonName;  // the button's name in the form
    const char* Caption;     // UTF-8
    const char* Hint;
    int ButtonWidth;         // the panel's pixels, as the form has them
    const char* OptionName;  // the picture tool's value of --colours
};

// The white scheme's button came after the blue one's but stands above it.
inline constexpr std::array<TColourSchemeChoice, 6> ColourSchemeChoices{{
    {TColourScheme::FireEffect, "RadioButton1", "Feuer-Effekt",
     "Here you have just fire. For how to use, look at the Just-Smoke-effect", 137, "fire"},
    {TColourScheme::LightSmoke, "RadioButton2", "schwacher Rauch",
     "Here you have fire with a short smoke. For how to use, look at the Just Smoke-effect", 129,
     "light-smoke"},
    {TColourScheme::HeavySmoke, "RadioButton3", "starker Rauch",
     "Here you have fire with a long smoke. For how to use, look at the hint of the Just "
     "Smoke-effect",
     137, "heavy-smoke"},
    {TColourScheme::SmokeOnly, "RadioButton5", "nur Rauch",
     "Here you see just smoke. You should move the cursor like a rocket, that flies over the "
     "screen. Works best with 1000-9999 particles, 25 flight range and a small to medium speed",
     129, "smoke"},
    {TColourScheme::WhiteColour, "RadioButton7", "weiße Farbe",
     "The middle right windows gears this here. Look in the manual for some help", 129, "white"},
    {TColourScheme::BlueEffect, "RadioButton6", "blauer Effekt",
     "Is an effect, where a first white, than blue becoming spark flies away. Works best with a "
     "range of 50, 5-20 particles and a fast speed.",
     137, "blue"},
}};
