/*
 * Builds one table describing the panel's controls and looks entries up by name. The table is made
 * on the first request and shared by all later ones. Its colour scheme entries are generated from
 * ColourSchemeChoices, so that list decides how many there are and in which order.
 */
#include "scene/PanelControls.h"

#include <array>
#include <stdexcept>
#include <string>

#include "scene/ColourSchemes.h"
#include "scene/SceneControls.h"

namespace {

// Each array takes its length from its items, so adding a text needs no count changed.
constexpr std::array MotionItems{"keine Bewegung", "Bewegung, x-Achse", "Bewegung, y-Achse",
                                 "Bewegung, z-Achse", "Bewegung, alle Achsen"};
constexpr std::array ProjectionItems{"Perspektivprojektion", "Parallelprojektion"};
constexpr std::array ViewpointItems{"Blick von vorn", "Blick von vorn, rechts",
                                    "Blick von vorn, oben", "Blick von vorn, rechts, oben"};

// The fireworks panel's title box centres its words by hand: 26 spaces before them.
constexpr const char* FireworksTitle = "                          Daten für das Feuerwerk";

std::vector<TPanelControl> MakePanelControls()
{
    std::vector<TPanelControl> controls{
        {"RadioGroup1", "Bewegungen", "", 0, MotionItems},
        {"RadioGroup2", "Projektionsart", "", 0, ProjectionItems},
        {"SpinEdit1", "", "", StartSpeed, {}},
        {"CheckBox1", "Koordinatenachsen ein / aus", "", 0, {}},
        {"CheckBox2", "Bewegung aus / ein", "", 1, {}},
        {"Label1", "Geschwindigkeit", "", 0, {}},
        {"Label2", "Value1= ", "", 0, {}},
        {"Label3", "Value2=", "", 0, {}},
        {"Label4", "Value3=", "", 0, {}},
        {"Wert1", "", "", 0, {}},
        {"Wert2", "", "", 0, {}},
        {"Wert3", "", "", 0, {}},
        {"Panel", "Panel", "", 0, {}},
        {"RadioGroup3", "Blickpunkt", "", 0, ViewpointItems},
        {"SpinEdit2", "", "", StartSparkCount, {}},
        {"Edit4", "Partikelzahl", "", 0, {}},
        {"Edit5", "Partikelgröße", "", 0, {}},
        {"SpinEdit3", "", "", StartSparkSize, {}},
        {"Edit6", "Flugbereich", "", 0, {}},
        {"SpinEdit4", "", "", StartFlightRange, {}},
        {"Edit7", "Fluggeschwindigkeit", "", 0, {}},
        {"SpinEdit5", "", "", StartFlightSpeed, {}},
        {"Edit1", "Farbwahl", "Liste der verfügbaren Effekte", 0, {}},
    };
    // The first scheme is the one chosen at start.
    for (const TColourSchemeChoice& choice : ColourSchemeChoices)
        controls.push_back({choice.ButtonName,
                            choice.Caption,
                            choice.Hint,
                            &choice == &ColourSchemeChoices.front() ? 1 : 0,
                            {}});
    // Added after the loop, so it stays the last entry however many schemes there are.
    controls.push_back({"Edit2", FireworksTitle, "", 0, {}});
    return controls;
}

}  // namespace

const std::vector<TPanelControl>& PanelControls()
{
    // Built once and constant from then on, so references to its entries stay valid until the
    // program's statics are destroyed.
    static const std::vector<TPanelControl> controls = MakePanelControls();
    return controls;
}

const TPanelControl& PanelControl(std::string_view name)
{
    // A linear search for the exact text, with upper and lower case told apart; the first match
    // wins. The result refers to the shared entry, not a copy. An unknown or empty name with no
    // matching entry ends in the exception below, so a caller never gets a blank control.
    for (const TPanelControl& control : PanelControls()) {
        if (name == control.Name)
            return control;
    }
    throw std::out_of_range("no panel control is named " + std::string(name));
}
