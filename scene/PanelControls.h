#pragma once

// Every control on the panels, once: what it is, where it stands, its words and start value and
// the setting it writes. The desktop's panels create their widgets from these rows and the page
// gives its elements (whose ids are these names) their places, words and start values from them,
// so that the two cannot drift apart.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "scene/SceneSettings.h"

enum class TControlKind {
    Panel,       // a raised frame holding controls
    RadioGroup,  // a caption over a column of items, one chosen
    Label,
    FramedLabel,  // a label centred in a raised frame
    Edit,         // a one-line text field
    ReadOnlyEdit,
    SpinEdit,
    CheckBox,
    RadioButton,
};

// The kind's name as written here, e.g. "SpinEdit".
const char* ControlKindName(TControlKind kind);

// What a control writes when a user changes it; named by the setting, the page tells the
// program which control changed by either name.
enum class TControlSetting {
    None,
    Motion,      // MotionAxisChosen, RotationAxis and RotationAngle
    Projection,  // Perspective
    Viewpoint,   // Eye
    ShowAxes,
    MotionEnabled,
    Speed,
    Value1,
    Value2,
    SparkCount,
    SparkSize,
    FlightRange,
    FlightSpeed,
    ColourScheme,  // the window's chosen scheme, not a field of the settings
    FireDiscs,     // the flame's disc count, the page's own
};

// The setting's name as written here, e.g. "SparkCount"; "" for None.
const char* ControlSettingName(TControlSetting setting);

// Left, top, width and height in pixels of the parent's client area.
struct TControlBox {
    int Left;
    int Top;
    int Width;
    int Height;
};

struct TPanelControl {
    const char* Name;  // the control's name in the form, the page's element id
    TControlKind Kind;
    const char* Parent;  // "ClientArea" for a group
    // None for the groups the layout rule places (ComputePanelLayout).
    std::optional<TControlBox> Box;
    const char* Caption;  // UTF-8, exactly as shown, spaces included; "" where none is shown
    const char* Hint;     // the tooltip, UTF-8; "" for none
    // A spin edit's value, a check box's or radio button's 1 for checked, a radio group's chosen
    // item; 0 for a control that holds no value.
    std::int32_t Start;
    std::span<const char* const> Items;  // a radio group's items from the top, UTF-8
    TControlSetting Writes;
    // Only the page has it: the desktop's window has no such control.
    bool PageOwn;
};

// Every control of the three groups and three panels, the colour-scheme buttons (from
// ColourSchemeChoices) among them, in the order the desktop creates them, which is the order
// of its keyboard's tab chain; then the page's own.
std::span<const TPanelControl> PanelControls();

// The row of the control of that name, or null.
const TPanelControl* FindPanelControl(std::string_view name);

// The row of the control of that name; throws std::out_of_range for a name the table lacks.
const TPanelControl& PanelControl(std::string_view name);

// A spin edit's value copied into the setting it writes, unchanged and unchecked. False where
// that setting is no field of the settings (Wert3 writes none, the disc count goes to the flame).
bool CopySpinValue(TSceneSettings& settings, TControlSetting setting, std::int32_t value);

// The value a spin edit's setting takes effect with, for the value its text counts as: what the
// scene draws. A spark count draws only the sparks the fireworks hold, and the disc count keeps
// at least one disc and at most the flame's; every other value counts as it is.
std::int32_t SpinValueInForce(TControlSetting setting, std::int32_t value);
