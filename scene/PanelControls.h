#pragma once

// The words and start values of every control on the panels, by the control's name in the form:
// the desktop's widgets and the page's elements (whose ids are these names) both take their
// captions, hints and start values from here, so that the two cannot drift apart.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct TPanelControl {
    const char* Name;     // the control's name in the form, the page's element id
    const char* Caption;  // UTF-8, exactly as shown, spaces included; "" where none is shown
    const char* Hint;     // the tooltip, UTF-8; "" for none
    // A spin edit's value, a check box's or radio button's 1 for checked, a radio group's chosen
    // item; 0 for a control that holds no value.
    std::int32_t Start;
    std::span<const char* const> Items;  // a radio group's items from the top, UTF-8
};

// Every captioned or valued control of the three groups and three panels, the colour-scheme
// buttons (from ColourSchemeChoices) among them, in the order the desktop creates them.
const std::vector<TPanelControl>& PanelControls();

// The row of the control of that name; throws std::out_of_range for a name the table lacks.
const TPanelControl& PanelControl(std::string_view name);
