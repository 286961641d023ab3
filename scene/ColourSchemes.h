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

extern const std::array<TColourSchemeChoice, 6> ColourSchemeChoices;
