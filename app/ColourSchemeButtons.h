#pragma once

// The form's fields that hold the colour-scheme buttons, one for each row of
// ColourSchemeChoices, in the same order.

#include <array>

#include "scene/ColourSchemes.h"

class QRadioButton;
class TForm1;

extern const std::array<QRadioButton * TForm1::*, std::tuple_size_v<decltype(ColourSchemeChoices)>>
    ColourSchemeButtons;
