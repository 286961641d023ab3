/*
 * Builds one constant table of panel control rows at compile time and answers lookups on it by
 * name. MakePanelControls joins the fixed rows, one radio button per entry of ColourSchemeChoices,
 * the fireworks title box and the page's own rows; PanelControls hands out a view of the result,
 * which the two lookups search. A row's Writes ties a control to a setting: CopySpinValue stores a
 * spin edit's number there as given, while SpinValueInForce works out the number that takes effect
 * and stores nothing.
 */
#include "scene/PanelControls.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "scene/ColourSchemes.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/SceneControls.h"

namespace {

// The order is bound to ChooseMotion, which takes an item's position as its index: item 3,
// "Bewegung, z-Achse", is its case 3 with the axis (0, 0, 1). The table's row keeps only a span of
// this array, so the array must live as long as the table.
constexpr std::array MotionItems{"keine Bewegung", "Bewegung, x-Achse", "Bewegung, y-Achse",
                                 "Bewegung, z-Achse", "Bewegung, alle Achsen"};
// Perspective must stay first: ChooseProjection takes index 0 as perspective, and the row's start
// value of 0 chooses it.
constexpr std::array ProjectionItems{"Perspektivprojektion", "Parallelprojektion"};
// An item's position is the index ChooseViewpoint expects: item 2, "Blick von vorn, oben", puts
// the eye at (0, 10, 30).
constexpr std::array ViewpointItems{"Blick von vorn", "Blick von vorn, rechts",
                                    "Blick von vorn, oben", "Blick von vorn, rechts, oben"};

// The fireworks panel's title box centres its words by hand: 26 spaces before them.
constexpr const char* FireworksTitle = "                          Daten für das Feuerwerk";

// The colour-scheme buttons stand in one column down the fireworks panel, each as wide as its
// row of ColourSchemeChoices says.
constexpr int ColourButtonLeft = 216;
constexpr int FirstColourButtonTop = 80;
// One less than the button height, so neighbouring buttons share a pixel row: the first covers
// rows 80 to 96 and the second starts at 96.
constexpr int ColourButtonPitch = 16;
constexpr int ColourButtonHeight = 17;

using enum TControlKind;
using S = TControlSetting;
constexpr std::nullopt_t ByLayoutRule = std::nullopt;
constexpr std::span<const char* const> NoItems;

constexpr std::optional<TControlBox> Box(int left, int top, int width, int height)
{
    return TControlBox{left, top, width, height};
}

// The rows before the colour-scheme buttons: data, not code, in both editions.
constexpr std::array<TPanelControl, 26> BeforeColourButtons{{
    {"RadioGroup1", RadioGroup, "ClientArea", ByLayoutRule, "Bewegungen", "", 0, MotionItems,
     S::Motion, false},
    {"RadioGroup2", RadioGroup, "ClientArea", ByLayoutRule, "Projektionsart", "", 0,
     ProjectionItems, S::Projection, false},
    {"Panel1", Panel, "ClientArea", ByLayoutRule, "", "", 0, NoItems, S::None, false},
    {"SpinEdit1", SpinEdit, "Panel1", Box(8, 31, 65, 26), "", "", StartSpeed, NoItems, S::Speed,
     false},
    {"CheckBox1", CheckBox, "Panel1", Box(8, 8, 185, 17), "Koordinatenachsen ein / aus", "", 0,
     NoItems, S::ShowAxes, false},
    {"CheckBox2", CheckBox, "Panel1", Box(8, 64, 169, 17), "Bewegung aus / ein", "", 1, NoItems,
     S::MotionEnabled, false},
    {"Label1", Label, "Panel1", Box(80, 33, 95, 16), "Geschwindigkeit", "", 0, NoItems, S::None,
     false},
    {"Panel2", Panel, "ClientArea", ByLayoutRule, "", "", 0, NoItems, S::None, false},
    {"Label2", Label, "Panel2", Box(16, 48, 52, 16), "Value1= ", "", 0, NoItems, S::None, false},
    {"Label3", Label, "Panel2", Box(16, 80, 48, 16), "Value2=", "", 0, NoItems, S::None, false},
    {"Label4", Label, "Panel2", Box(16, 112, 48, 16), "Value3=", "", 0, NoItems, S::None, false},
    {"Wert1", SpinEdit, "Panel2", Box(120, 48, 65, 26), "", "", 0, NoItems, S::Value1, false},
    {"Wert2", SpinEdit, "Panel2", Box(120, 80, 65, 26), "", "", 0, NoItems, S::Value2, false},
    // Shown, but no example reads it.
    {"Wert3", SpinEdit, "Panel2", Box(120, 112, 65, 26), "", "", 0, NoItems, S::None, false},
    {"Panel", FramedLabel, "Panel2", Box(16, 16, 169, 25), "Panel", "", 0, NoItems, S::None, false},
    {"RadioGroup3", RadioGroup, "ClientArea", ByLayoutRule, "Blickpunkt", "", 0, ViewpointItems,
     S::Viewpoint, false},
    {"Panel5", Panel, "ClientArea", ByLayoutRule, "", "", 0, NoItems, S::None, false},
    {"SpinEdit2", SpinEdit, "Panel5", Box(144, 48, 49, 26), "", "", StartSparkCount, NoItems,
     S::SparkCount, false},
    {"Edit4", Edit, "Panel5", Box(8, 48, 129, 24), "Partikelzahl", "", 0, NoItems, S::None, false},
    {"Edit5", Edit, "Panel5", Box(8, 80, 129, 24), "Partikelgröße", "", 0, NoItems, S::None, false},
    {"SpinEdit3", SpinEdit, "Panel5", Box(144, 80, 49, 26), "", "", StartSparkSize, NoItems,
     S::SparkSize, false},
    {"Edit6", Edit, "Panel5", Box(8, 112, 129, 24), "Flugbereich", "", 0, NoItems, S::None, false},
    {"SpinEdit4", SpinEdit, "Panel5", Box(144, 112, 49, 26), "", "", StartFlightRange, NoItems,
     S::FlightRange, false},
    {"Edit7", Edit, "Panel5", Box(8, 144, 129, 24), "Fluggeschwindigkeit", "", 0, NoItems, S::None,
     false},
    {"SpinEdit5", SpinEdit, "Panel5", Box(144, 144, 49, 26), "", "", StartFlightSpeed, NoItems,
     S::FlightSpeed, false},
    {"Edit1", ReadOnlyEdit, "Panel5", Box(216, 49, 137, 24), "Farbwahl",
     "Liste der verfügbaren Effekte", 0, NoItems, S::None, false},
}};

// The guide's live flame with only its first discs, as the picture tool's --fire-discs draws
// it; placed like the value fields. The embedded layout moves the panel: its box gives only its
// size.
constexpr std::array<TPanelControl, 3> PageOwnControls{{
    {"DiscPanel", Panel, "ClientArea", Box(0, 0, 193, 48), "", "", 0, NoItems, S::None, true},
    {"DiscLabel", Label, "DiscPanel", Box(16, 16, 96, 16), "Scheiben", "", 0, NoItems, S::None,
     true},
    // Every disc of the flame at start.
    {"Scheiben", SpinEdit, "DiscPanel", Box(120, 11, 65, 26), "", "", FireParticleCount, NoItems,
     S::FireDiscs, true},
}};

// Kept apart from the rows above because it follows the colour buttons in the table's order,
// although it stands above them on the panel, at top 16 against their 80.
constexpr TPanelControl FireworksTitleBox{
    "Edit2", Edit, "Panel5", Box(8, 16, 345, 24), FireworksTitle, "", 0, NoItems, S::None, false};

// The 1 is FireworksTitleBox. The sum must match what MakePanelControls writes: one slot too few
// makes its indexing fail during constant evaluation, one too many leaves a last row with a null
// Name, which FindPanelControl must not compare.
constexpr std::size_t ControlCount = BeforeColourButtons.size() + ColourSchemeChoices.size() + 1 +
                                     PageOwnControls.size();

// Fills the table front to back with one running index, so a new entry in ColourSchemeChoices gets
// its button and shifts the later rows without any index being edited here.
constexpr std::array<TPanelControl, ControlCount> MakePanelControls()
{
    std::array<TPanelControl, ControlCount> controls{};
    std::size_t next = 0;
    for (const TPanelControl& control : BeforeColourButtons)
        controls[next++] = control;
    // The first scheme is the one chosen at start.
    int buttonTop = FirstColourButtonTop;
    // Taken by reference because the start value compares addresses: only the array's own first
    // element equals &front(), and a copy would leave every button unchecked.
    for (const TColourSchemeChoice& choice : ColourSchemeChoices) {
        controls[next++] = {
            choice.ButtonName,
            RadioButton,
            "Panel5",
            Box(ColourButtonLeft, buttonTop, choice.ButtonWidth, ColourButtonHeight),
            choice.Caption,
            choice.Hint,
            &choice == &ColourSchemeChoices.front() ? 1 : 0,
            NoItems,
            S::ColourScheme,
            false};
        // The tops run 80, 96, 112 and so on, in the order of ColourSchemeChoices.
        buttonTop += ColourButtonPitch;
    }
    controls[next++] = FireworksTitleBox;
    for (const TPanelControl& control : PageOwnControls)
        controls[next++] = control;
    return controls;
}

// Has static storage, so the spans and row pointers handed out below stay valid for the whole run
// and no caller frees them.
constexpr std::array<TPanelControl, ControlCount> Controls = MakePanelControls();

}  // namespace

const char* ControlKindName(TControlKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can name one
    // added later; the return after the switch serves only values made by a cast.
    switch (kind) {
    case TControlKind::Panel: return "Panel";
    case TControlKind::RadioGroup: return "RadioGroup";
    case TControlKind::Label: return "Label";
    case TControlKind::FramedLabel: return "FramedLabel";
    case TControlKind::Edit: return "Edit";
    case TControlKind::ReadOnlyEdit: return "ReadOnlyEdit";
    case TControlKind::SpinEdit: return "SpinEdit";
    case TControlKind::CheckBox: return "CheckBox";
    case TControlKind::RadioButton: return "RadioButton";
    }
    return "";
}

const char* ControlSettingName(TControlSetting setting)
{
    switch (setting) {
    case TControlSetting::None: return "";
    case TControlSetting::Motion: return "Motion";
    case TControlSetting::Projection: return "Projection";
    case TControlSetting::Viewpoint: return "Viewpoint";
    case TControlSetting::ShowAxes: return "ShowAxes";
    case TControlSetting::MotionEnabled: return "MotionEnabled";
    case TControlSetting::Speed: return "Speed";
    case TControlSetting::Value1: return "Value1";
    case TControlSetting::Value2: return "Value2";
    case TControlSetting::SparkCount: return "SparkCount";
    case TControlSetting::SparkSize: return "SparkSize";
    case TControlSetting::FlightRange: return "FlightRange";
    case TControlSetting::FlightSpeed: return "FlightSpeed";
    case TControlSetting::ColourScheme: return "ColourScheme";
    case TControlSetting::FireDiscs: return "FireDiscs";
    }
    return "";
}

std::span<const TPanelControl> PanelControls() { return Controls; }

// Walks the table from the front and returns the first row whose name matches exactly, case
// included: "Panel" finds the framed label and not "Panel1".
const TPanelControl* FindPanelControl(std::string_view name)
{
    for (const TPanelControl& control : PanelControls()) {
        if (name == control.Name)
            return &control;
    }
    return nullptr;
}

// For names that must exist: it turns the null of FindPanelControl into an exception, so a
// returned reference is always a real row.
const TPanelControl& PanelControl(std::string_view name)
{
    if (const TPanelControl* control = FindPanelControl(name))
        return *control;
    throw std::out_of_range("no panel control is named " + std::string(name));
}

bool CopySpinValue(TSceneSettings& settings, TControlSetting setting, std::int32_t value)
{
    switch (setting) {
    case TControlSetting::Speed: settings.Speed = value; return true;
    case TControlSetting::Value1: settings.Value1 = value; return true;
    case TControlSetting::Value2: settings.Value2 = value; return true;
    case TControlSetting::SparkCount: settings.SparkCount = value; return true;
    case TControlSetting::SparkSize: settings.SparkSize = value; return true;
    case TControlSetting::FlightRange: settings.FlightRange = value; return true;
    case TControlSetting::FlightSpeed: settings.FlightSpeed = value; return true;
    // Reached by None and FireDiscs, and also by settings that other kinds of control write, such
    // as Motion; the settings are then left untouched.
    default: return false;
    }
}

std::int32_t SpinValueInForce(TControlSetting setting, std::int32_t value)
{
    switch (setting) {
    case TControlSetting::SparkCount: {
        // SparksInPlay takes whole settings, so a throwaway object carries the count and no
        // caller's settings are involved.
        TSceneSettings settings;
        settings.SparkCount = value;
        return SparksInPlay(settings);
    }
    // Both 0 and -5 give 1, and a number above FireParticleCount gives FireParticleCount.
    case TControlSetting::FireDiscs: return std::clamp(value, 1, FireParticleCount);
    default: return value;
    }
}
