#pragma once

// The user's inputs to the scene, given as text by name: the picture tool's options
// (--value1 30) and the browser edition's address (?value1=30) are both read through the one
// table here, so that they take the same names, the same values and refuse the same text in
// the same words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/SceneSettings.h"

// A stretch of timer ticks with one example chosen from the menu. TExample::None is the scene
// as the program starts, before any menu command: it can only come first.
struct TExampleStep {
    TExample Example = TExample::None;
    int Ticks = 0;  // 0 when not given: FinishSceneInputs gives it the default

    bool operator==(const TExampleStep&) const = default;
};

// A press of the left mouse button on the scene, in its device pixels (origin top left), once
// AfterTicks ticks have run in all.
struct TScenePress {
    int X = 0;
    int Y = 0;
    int AfterTicks = 0;

    bool operator==(const TScenePress&) const = default;
};

// A pixel of the scene, from its top left.
struct TScenePixel {
    int X = 0;
    int Y = 0;

    bool operator==(const TScenePixel&) const = default;
};

// The control panels' inputs. Each is left as the program starts it unless given; the indices
// are the items of the panels' radio groups, in their order.
struct TPanelInputs {
    std::optional<int> MotionAxis;  // Bewegungen: none, x, y, z, all
    std::optional<int> Projection;  // Projektionsart: perspective, parallel
    std::optional<int> Viewpoint;   // Blickpunkt: the four
    std::optional<bool> Axes;       // Koordinatenachsen ein / aus
    std::optional<bool> Motion;     // Bewegung aus / ein
    std::optional<std::int32_t> Speed;
    std::optional<std::int32_t> Value1;
    std::optional<std::int32_t> Value2;
    std::optional<std::int32_t> SparkCount;
    std::optional<std::int32_t> SparkSize;
    std::optional<std::int32_t> FlightRange;
    std::optional<std::int32_t> FlightSpeed;
    std::optional<int> ColourScheme;  // Farbwahl: a row of ColourSchemeChoices

    bool operator==(const TPanelInputs&) const = default;
};

// One of the flame's registry values, given by name as text (particles/FireRegistry.h). The name
// is as the flame registers it, whatever case it was given in.
struct TRegistryValue {
    std::string Name;
    std::string Value;

    bool operator==(const TRegistryValue&) const = default;
};

// How fast the timer ticks: every Denominator-th of its period. A still picture has no pace.
inline constexpr int PaceDenominators[] = {1, 2, 4, 10};

struct TSceneInputs {
    std::vector<TExampleStep> Steps;  // in the order the menu is used
    std::optional<int> Frames;        // the ticks of a step given without
    std::optional<std::uint64_t> Seed;
    TPanelInputs Inputs;
    std::vector<TScenePress> Presses;  // in the order they are made
    // The flame with only its first FireDiscs discs, the rest taken away once the scene has
    // made it: pictures of how the discs' light adds up. Not something a user can do.
    std::optional<int> FireDiscs;
    // The slot of the last example's particle that is followed from the first tick on.
    std::optional<std::int32_t> Follow;
    std::vector<TRegistryValue> Registry;  // written into the flame in this order
    std::optional<int> Pace;               // one of PaceDenominators
    std::optional<bool> Paused;
    // The page's stepper open on the last frame's calls, the first Calls of them made. Like the
    // pace, the page's alone: a still picture is the whole frame.
    std::optional<int> Calls;
    // With the calls shown, the scene's pixel whose story the stepper tells.
    std::optional<TScenePixel> Pixel;

    int TotalTicks() const;
    bool operator==(const TSceneInputs&) const = default;
};

// Bounds on what may be asked for. A frame costs a few milliseconds at the default size, so the
// frame limit keeps a run within minutes.
inline constexpr int MaxFrames = 10000;
inline constexpr int DefaultFrames = 60;
inline constexpr std::uint64_t DefaultSeed = 1;

// What is wrong with the inputs, as facts rather than words, so that each reader says it in its
// own language: the picture tool in its English (ToolWords), the page in German (PageWords).
struct TInputRefusal {
    enum class TKind {
        UnknownInput,            // Name
        GivenTwice,              // Name
        NotAWholeNumber,         // Name, Value, Least to Most
        NotOneOf,                // Name, Value, Choices
        UnknownExample,          // Value (the example's name), Choices
        ExampleTicks,            // Name, Value, Least to Most
        NoneNotFirst,            // Name
        NotAPress,               // Name, Value
        NotARegistryPair,        // Name, Value
        RegistryValue,           // Name, Value, Detail (the flame's own refusal, in German)
        RegistryNamedTwice,      // Name, Detail (the registered name)
        ExampleMissing,          // Name, Choices
        TooManyTicks,            // Value (the ticks in all), Most
        NotAPixel,               // Name, Value
        OutsideScene,            // Name, Value (X,Y), Least by Most (the scene's width by height)
        PressAfterLastTick,      // Name, Value (X,Y@TICKS), Most (the ticks in all)
        FollowWithoutParticles,  // Name, Value (the slot)
        FollowBeyondParticles,   // Name, Value (the slot), Example, Most (its particles)
    };
    TKind Kind = TKind::UnknownInput;
    std::string Name;  // the input's name as its reader spells it, without dashes
    std::string Value;
    std::string Least;
    std::string Most;
    std::vector<std::string> Choices;
    std::string Detail;
    TExample Example = TExample::None;

    bool operator==(const TInputRefusal&) const = default;
};

std::string ToolWords(const TInputRefusal& refusal);
std::string PageWords(const TInputRefusal& refusal);

// One row of the table, as a usage text shows it.
struct TSceneInput {
    std::string Name;
    std::string ValueName;
    std::string Description;
    bool Repeatable = false;         // each value adds one more (a step, a press)
    std::vector<std::string> Words;  // the words its value is one of, by index (an example's
                                     // name), else none
};

// Every input in the order a usage text lists them.
const std::vector<TSceneInput>& SceneInputTable();
const TSceneInput* FindSceneInput(std::string_view name);

// Reads one input's value text into the inputs, or says what is wrong with it (for a name not
// in the table too). --frames is only stored here; FinishSceneInputs applies it.
std::optional<TInputRefusal> ReadSceneInput(std::string_view name, std::string_view value,
                                            TSceneInputs& inputs);

TInputRefusal UnknownInputRefusal(std::string_view name);
TInputRefusal GivenTwiceRefusal(std::string_view name);

struct TSceneSize {
    int Width = 0;
    int Height = 0;
};

// The checks that need every input read, once all are: the steps get their ticks, and the
// ticks in all and the presses are checked, the presses against the scene's size when it is
// known, and the followed slot against the particles of the example it follows. A run needs an example when exampleRequired; without one no tick count bounds the
// presses.
std::optional<TInputRefusal> FinishSceneInputs(TSceneInputs& inputs, bool exampleRequired,
                                               const std::optional<TSceneSize>& scene);

// A whole number from least to most, as every count among the inputs is written: digits alone,
// at most nine of them.
std::optional<int> ParseBoundedInt(std::string_view text, int least, int most);

// The value words, for the address's readers.
std::string_view ExampleName(TExample example);
